/*
 * Feeds hand-placed hero and target positions to steer_towards and checks the bearing, turn,
 * throttle and aimed flag that come back. A table covers directions and distances under the
 * default limits; two further tests take the easing near the stop distance and a target that has
 * no direction at all.
 */
#include <gtest/gtest.h>

#include "app/autopilot/steering.h"

namespace vexo::testing {
namespace {

using autopilot::steer_towards;

TEST(AutopilotSteering, TurnsTowardsTheTargetAndDrivesOnlyWhenItIsAhead) {
    struct Case {
        const char* what;
        Vec3 forward, target;
        float bearing;  // degrees, + to the right
        bool drives;
        bool aimed;
    };
    // The hero stands at the origin; the default limits: stop at 10, aim cone 8 degrees,
    // fire range 30, drive cone 70 degrees.
    const Case cases[] = {
        {"straight ahead, in range", Vec3::forward(), {0, 0, 20}, 0, true, true},
        {"ahead but past the fire range", Vec3::forward(), {0, 0, 40}, 0, true, false},
        {"ahead and inside the stop distance", Vec3::forward(), {0, 0, 6}, 0, false, true},
        {"to the right", Vec3::forward(), {20, 0, 20}, 45, true, false},
        {"to the left", Vec3::forward(), {-20, 0, 20}, -45, true, false},
        {"behind: turns on the spot", Vec3::forward(), {0, 0, -20}, 180, false, false},
        {"hero facing +x, target ahead of it", Vec3::right(), {20, 0, 0}, 0, true, true},
        {"heights do not matter", Vec3::forward(), {0, 12, 20}, 0, true, true},
        {"just inside the aim cone", Vec3::forward(), {2.5f, 0, 20}, 7.125f, true, true},
    };
    // The row at x 20, z 20 lies at atan(1) = 45 degrees: within the drive cone of 70 but outside
    // the aim cone of 8, so it drives without aiming. The last row is atan(2.5 / 20) = 7.125
    // degrees, just under 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto input = steer_towards(Vec3::zero(), c.forward, c.target);
        // A target straight behind may come out as +180 or -180, so the size is compared first and
        // the sign only below 179 degrees.
        EXPECT_NEAR(std::fabs(input.bearing), std::fabs(c.bearing), 0.01f);
        if (std::fabs(c.bearing) < 179) {
            EXPECT_NEAR(input.bearing, c.bearing, 0.01f);
        }
        EXPECT_EQ(input.throttle > 0, c.drives);
        EXPECT_EQ(input.aimed, c.aimed);
        EXPECT_GE(input.turn, -1);
        EXPECT_LE(input.turn, 1);
        if (std::fabs(c.bearing) < 179) {
            // At a bearing of 0 this asks only that turn is not positive.
            EXPECT_EQ(input.turn > 0, c.bearing > 0);
        } else {
            EXPECT_EQ(std::fabs(input.turn), 1) << "right round, either way";
        }
    }
}

TEST(AutopilotSteering, EasesOffBeforeTheStopAndNeverOvershootsTheStick) {
    autopilot::SteerLimits limits;
    limits.stop_distance = 10;
    const float far = steer_towards({}, Vec3::forward(), {0, 0, 50}, limits).throttle;
    // One unit beyond the stop distance of 10, so the throttle must be reduced but not yet zero.
    const float near = steer_towards({}, Vec3::forward(), {0, 0, 11}, limits).throttle;
    EXPECT_FLOAT_EQ(far, 1);
    EXPECT_GT(near, 0);
    EXPECT_LT(near, far);
    EXPECT_FLOAT_EQ(steer_towards({}, Vec3::forward(), {90, 0, 1}, limits).turn, 1);
}

TEST(AutopilotSteering, ATargetOnTheHeroGivesNoInput) {
    // The target differs from the hero in height alone, so the flat distance is 0 and there is no
    // bearing to steer by.
    const auto input = steer_towards({3, 0, 3}, Vec3::forward(), {3, 5, 3});
    EXPECT_EQ(input.turn, 0);
    EXPECT_EQ(input.throttle, 0);
    EXPECT_FALSE(input.aimed);
}

}  // namespace
}  // namespace vexo::testing
