/*
 * Checks that a flight controller hovers, turns, drives along its heading and climbs within a
 * height band. Tests hold input axes for a number of 0.02 s steps and compare the craft's position
 * with rate times time, starting from a height of 5.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/packages/flight_controller.h"
#include "platform/packages/package_world.h"
#include "platform/physics/rigidbody.h"

namespace vexo {
namespace {

using testing_support::expect_near;

class Flying : public testing_support::PackageWorld {
  protected:
    GameObject& craft = object("Craft", {0, 5, 0});
    FlightController& controller = craft.add_component<FlightController>();

    void SetUp() override {
        controller.speed = 10;
        controller.climb_rate = 5;
        controller.turn_rate = 90;
        controller.min_height = 2;
        controller.max_height = 8;
    }
    float heading() const {
        // Degrees from +z towards +x, as atan2 is given x first.
        Vec3 f = craft.forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
};

TEST_F(Flying, HoversInPlaceWithoutInput) {
    steps(50);
    expect_near(craft.position(), {0, 5, 0});
}

TEST_F(Flying, StickDrivesAlongTheHeadingAndTurnsEvenWhileHovering) {
    input.set_axis("Horizontal", 1);
    steps(50);  // 1 s at 90 degrees per second, standing
    EXPECT_NEAR(heading(), 90, 1e-2f);
    expect_near(craft.position(), {0, 5, 0});
    input.set_axis("Horizontal", 0);
    // Facing +x after the turn, full reverse at 10 m/s for one second ends at x = -10.
    input.set_axis("Vertical", -1);
    steps(50);
    expect_near(craft.position(), {-10, 5, 0}, 1e-2f);
}

TEST_F(Flying, LiftClimbsAndSinksWithinItsBand) {
    struct Case {
        float lift;
        int steps;
        float height;
    };
    // Each case starts where the last one ended: 5 + 5 * 0.2 = 6, then held at 8, then 8 - 5 * 0.4
    // = 6, then held at 2.
    const Case cases[] = {{1, 10, 6}, {1, 100, 8}, {-1, 20, 6}, {-1, 200, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lift " << c.lift << " for " << c.steps << " steps");
        input.set_axis("Lift", c.lift);
        steps(c.steps);
        EXPECT_NEAR(craft.position().y, c.height, 1e-3f);
    }
}

TEST_F(Flying, AKinematicBodyIsMovedThroughTheBody) {
    Rigidbody& body = craft.add_component<Rigidbody>();
    body.is_kinematic = true;
    input.set_axis("Vertical", 1);
    steps(50);
    expect_near(craft.position(), {0, 5, 10}, 1e-2f);
}

}  // namespace
}  // namespace vexo
