/*
 * Checks the pairwise shape test on its own, without a world or a step: collide() gets two shapes
 * and reports whether they touch, filling a manifold with normal, depth and point. A single table
 * covers the pairings of sphere, capsule and box, with both touching and separate examples. Each
 * row runs in both argument orders, so the code for a pair and for its mirror must agree. Only
 * touching rows have their manifold checked, with distance() used to place the contact point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/narrow_phase.h"

namespace vexo::physics {
namespace {

Shape ball(Vec3 c, float r) {
    return Shape::sphere(c, r);
}
// A capsule along a unit axis with the given half length of its core.
Shape capsule(Vec3 c, Vec3 axis, float half_core, float r) {
    // The axis must have length 1, or the core is scaled with it. The caps add the radius at each
    // end: a half core of 1 with radius 0.75 reaches 1.75 from the centre.
    return Shape::capsule(c, axis * half_core, r);
}
// Takes half extents, unlike the collider's full size: {1, 1, 1} is a box 2 wide.
Shape box(Vec3 c, Vec3 half, Quat q = Quat::identity()) {
    return Shape::box(c, q, half);
}

TEST(NarrowPhase, EveryPairOfShapeKinds) {
    // Half the diagonal of a unit square, about 0.707: how far a unit box turned by 45 degrees
    // reaches above its centre.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Shape a, b;
        bool touching;
        // Holds for the order a, b. Rows that do not touch leave it empty, and it is not read for
        // them.
        Vec3 normal;  // from a to b
        float depth;
    };
    // The depths follow from the geometry. A ball centred 0.2 below a box's top face has to move
    // 0.2 + 0.5 = 0.7 to get out. At the corner the centre is 0.2 out on each axis, 0.346 in all,
    // which leaves 0.154 of the radius. The leaning capsule's core passes 0.6 * sqrt(2) = 0.849
    // from the edge, so a radius of 0.9 touches and 0.8 does not. Balls that meet at exactly depth
    // 0 count as touching.
    const Case cases[] = {
        {"balls overlapping", ball({}, 1), ball({1.5f, 0, 0}, 1), true, {1, 0, 0}, 0.5f},
        {"balls just touching", ball({}, 0.5f), ball({1, 0, 0}, 0.5f), true, {1, 0, 0}, 0},
        {"balls apart", ball({}, 1), ball({2.5f, 0, 0}, 1), false, {}, 0},
        {"ball beside a standing capsule",
         ball({}, 0.5f),
         capsule({1, 0, 0}, Vec3::up(), 1.25f, 0.75f),
         true,
         {1, 0, 0},
         0.25f},
        {"ball above a standing capsule's cap",
         ball({0, 2.0f, 0}, 0.5f),
         capsule({}, Vec3::up(), 1, 0.75f),
         true,
         {0, -1, 0},
         0.25f},
        {"ball past a capsule's end",
         ball({0, 2.8f, 0}, 0.5f),
         capsule({}, Vec3::up(), 1, 0.75f),
         false,
         {},
         0},
        {"crossed capsules",
         capsule({}, Vec3::right(), 2, 0.5f),
         capsule({0, 0.8f, 0}, Vec3::forward(), 2, 0.5f),
         true,
         {0, 1, 0},
         0.2f},
        {"parallel capsules",
         capsule({}, Vec3::right(), 2, 0.5f),
         capsule({1, 0.9f, 0}, Vec3::right(), 2, 0.5f),
         true,
         {0, 1, 0},
         0.1f},
        {"capsules end to end, apart",
         capsule({}, Vec3::right(), 1, 0.5f),
         capsule({3.1f, 0, 0}, Vec3::right(), 1, 0.5f),
         false,
         {},
         0},
        {"ball on a box face",
         ball({0, 1.3f, 0}, 0.5f),
         box({}, {1, 1, 1}),
         true,
         {0, -1, 0},
         0.2f},
        {"ball at a box corner", ball({1.2f, 1.2f, 1.2f}, 0.5f), box({}, {1, 1, 1}), true,
         Vec3(-1, -1, -1).normalized(), 0.5f - std::sqrt(3 * 0.04f)},
        {"ball off a box corner", ball({1.3f, 1.3f, 1.3f}, 0.5f), box({}, {1, 1, 1}), false, {}, 0},
        {"ball centre inside a box",
         ball({0, 0.8f, 0}, 0.5f),
         box({}, {1, 1, 1}),
         true,
         {0, -1, 0},
         0.7f},
        {"box under a ball", box({}, {1, 1, 1}), ball({0, 1.3f, 0}, 0.5f), true, {0, 1, 0}, 0.2f},
        {"ball on a turned box's face", ball({1.3f * h, 1.3f * h, 0}, 0.5f),
         box({}, {1, 1, 1}, Quat::euler(0, 0, 45)), true, Vec3(-1, -1, 0).normalized(), 0.2f},
        {"capsule lying on a box",
         capsule({0, 1.3f, 0}, Vec3::right(), 2, 0.5f),
         box({}, {1, 1, 1}),
         true,
         {0, -1, 0},
         0.2f},
        {"capsule standing on a box",
         capsule({0.3f, 2.2f, 0}, Vec3::up(), 1, 0.5f),
         box({}, {1, 1, 1}),
         true,
         {0, -1, 0},
         0.3f},
        // Its ends are far from the box; only the middle of its core comes near.
        {"capsule leaning over a box's edge",
         capsule({1.6f, 1.6f, 0}, Vec3(1, -1, 0).normalized(), 1, 0.9f), box({}, {1, 1, 1}), true,
         Vec3(-1, -1, 0).normalized(), 0.9f - 1.2f * h},
        {"capsule leaning over a box's edge, apart",
         capsule({1.6f, 1.6f, 0}, Vec3(1, -1, 0).normalized(), 1, 0.8f),
         box({}, {1, 1, 1}),
         false,
         {},
         0},
        {"boxes side by side",
         box({}, {1, 1, 1}),
         box({1.8f, 0.5f, 0}, {1, 1, 1}),
         true,
         {1, 0, 0},
         0.2f},
        {"boxes apart", box({}, {1, 1, 1}), box({2.1f, 0, 0}, {1, 1, 1}), false, {}, 0},
        {"turned box's edge in a box's top",
         box({}, {1, 1, 1}),
         box({0, 1 + h - 0.1f, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(0, 0, 45)),
         true,
         {0, 1, 0},
         0.1f},
        // Crossed edges: no face axis of either box separates these, only the cross
        // product of the two edges does.
        {"crossed edges apart",
         box({}, {0.5f, 0.5f, 0.5f}, Quat::euler(0, 0, 45)),
         box({0, 2 * h + 0.05f, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(45, 0, 0)),
         false,
         {},
         0},
        {"crossed edges touching",
         box({}, {0.5f, 0.5f, 0.5f}, Quat::euler(0, 0, 45)),
         box({0, 2 * h - 0.05f, 0}, {0.5f, 0.5f, 0.5f}, Quat::euler(45, 0, 0)),
         true,
         {0, 1, 0},
         0.05f},
    };
    for (const Case& c : cases) {
        // The second pass hands over the same shapes the other way round; only the sign of the
        // normal may change.
        for (bool swapped : {false, true}) {
            const std::string what = std::string(c.what) + (swapped ? ", swapped" : "");
            // A fresh manifold for each call, so no result can pass on values left by the one
            // before.
            Manifold m;
            bool touching = swapped ? collide(c.b, c.a, m) : collide(c.a, c.b, m);
            // An assertion rather than an expectation: on a wrong answer the test ends here,
            // before the manifold of a missed contact is read.
            ASSERT_EQ(touching, c.touching) << what;
            if (!touching)
                continue;
            // The normal points from the first argument to the second, so swapping them turns {1,
            // 0, 0} into {-1, 0, 0}.
            Vec3 normal = swapped ? -c.normal : c.normal;
            EXPECT_NEAR(m.normal.x, normal.x, 1e-3f) << what;
            EXPECT_NEAR(m.normal.y, normal.y, 1e-3f) << what;
            EXPECT_NEAR(m.normal.z, normal.z, 1e-3f) << what;
            // The depth has no direction and is compared unchanged in both orders.
            EXPECT_NEAR(m.depth, c.depth, 1e-4f) << what;
            // The point lies in both shapes, give or take the overlap.
            EXPECT_LE(distance(c.a, m.point), c.depth + 1e-3f) << what;
            // Where the depth is 0, this leaves the point only 0.001 of room from either shape.
            EXPECT_LE(distance(c.b, m.point), c.depth + 1e-3f) << what;
        }
    }
}

}  // namespace
}  // namespace vexo::physics
