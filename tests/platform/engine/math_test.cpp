#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vexo
