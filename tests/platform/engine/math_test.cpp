#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/math.h"

namespace vexo {
namespace {

void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Math, EulerAnglesTurnTheForwardDirection) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{0, -90, 0}, {-1, 0, 0}},
        // Pitching down by 90 looks at the ground.
        {{90, 0, 0}, {0, -1, 0}},
        // Roll keeps the forward direction.
        {{0, 0, 90}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expect_near(Quat::euler(c.euler) * Vec3::forward(), c.forward);
    }
}

// is_zero stands for v == Vec3{} where every step asks it of every body: it must agree
// with the compare on both zeros, NaN, and the smallest numbers either side of zero.
TEST(Math, IsZeroAgreesWithComparingToTheZeroVector) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Vec3 cases[] = {
        {},
        {-0.0f, 0, -0.0f},
        {tiny, 0, 0},
        {0, -tiny, 0},
        {0, 0, 1},
        {nan, 0, 0},
        {0, 0, -std::numeric_limits<float>::infinity()},
    };
    for (const Vec3& v : cases)
        EXPECT_EQ(is_zero(v), v == Vec3{}) << v.x << "," << v.y << "," << v.z;
}

TEST(Math, EulerRoundTrip) {
    const Vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {30, 0, 200}};
    for (Vec3 a : angles) {
        Quat q = Quat::euler(a);
        EXPECT_TRUE(same_rotation(Quat::euler(q.euler_degrees()), q));
    }
}

TEST(Math, LookRotationFacesTheDirection) {
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
    for (Vec3 d : directions)
        expect_near(Quat::look_rotation(d) * Vec3::forward(), d.normalized());
}

// Ground headings take a shortcut: it must give the same turn as the general way, keep
// the up direction, and handle the way straight back.
TEST(Math, LookRotationOnTheGroundIsATurnAboutTheVertical) {
    for (float yaw = 0; yaw < 360; yaw += 7.5f) {
        SCOPED_TRACE(yaw);
        const Quat expected = Quat::euler(0, yaw, 0);
        const Vec3 heading = expected * Vec3::forward();
        const Vec3 flat{heading.x, 0, heading.z};
        const Quat q = Quat::look_rotation(flat);
        EXPECT_TRUE(same_rotation(q, expected)) << q.x << " " << q.y << " " << q.z << " " << q.w;
        expect_near(q * Vec3::up(), Vec3::up());
        // A longer direction turns the same way.
        EXPECT_TRUE(same_rotation(Quat::look_rotation(flat * 5.0f), expected));
    }
    EXPECT_TRUE(same_rotation(Quat::look_rotation({0, 0, -1}), Quat::euler(0, 180, 0)));
}

TEST(Math, NormalizedQuaternionsHaveUnitLength) {
    const Quat cases[] = {{0, 0, 0, 1},
                          {0, 0, 0, 2},
                          {1, 2, 3, 4},
                          {0.5f, 0.5f, 0.5f, 0.5f},
                          {0, 0.70710678f, 0, 0.70710678f}};
    for (const Quat& q : cases) {
        const Quat n = q.normalized();
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z + n.w * n.w, 1.0f, 1e-6f);
        EXPECT_TRUE(same_rotation(n, q.normalized().normalized()));
    }
    EXPECT_EQ(Quat(0, 0, 0, 0).normalized(), Quat::identity());
}

}  // namespace
}  // namespace vexo
