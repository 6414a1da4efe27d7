/*
 * Checks a car controller's speed, braking and steering against rates worked out by hand, then the
 * follow camera's choice of vehicle. Tests set input axes, run fixed steps of 0.02 s, so 50 steps
 * make one second, and read the speed, position and heading. An axis keeps its value until it is
 * set again, so tests that change manoeuvre must release the earlier one.
 */
#include <gtest/gtest.h>

#include "platform/packages/car_controller.h"
#include "platform/packages/package_world.h"
#include "platform/packages/vehicle_follow_camera.h"
#include "platform/physics/rigidbody.h"

namespace vexo {
namespace {

using testing_support::expect_near;

class Driving : public testing_support::PackageWorld {
  protected:
    GameObject& car = object("Car");
    CarController& controller = car.add_component<CarController>();

    void SetUp() override {
        // The expected numbers below are worked out from these three; the other settings keep the
        // controller's defaults.
        controller.max_speed = 20;
        controller.acceleration = 8;
        controller.steer_rate = 90;
    }
    float heading() const {
        // Degrees from +z, positive towards +x, so a forward of {1, 0, 0} gives 90. The result
        // wraps at 180, which the turns here stay below.
        Vec3 f = car.forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    // Full throttle until the car is at its top speed.
    void reach_top_speed() {
        // From rest, 20 m/s at 8 m/s² takes 125 steps, so 150 leave some to spare. The throttle is
        // still held on return.
        input.set_axis("Vertical", 1);
        steps(150);
    }
};

TEST_F(Driving, AcceleratesAtItsRateUpToTheMaximumSpeed) {
    input.set_axis("Vertical", 1);
    steps(50);
    EXPECT_NEAR(controller.current_speed(), 8, 1e-3f);
    // Speed rises before the car moves in each step: 0.16 * 0.02 * (1 + 2 + ... + 50) = 0.0032 *
    // 1275 = 4.08.
    EXPECT_NEAR(car.position().z, 4.08f, 1e-2f);  // the sum of 0.16 m/s per step
    steps(200);
    EXPECT_FLOAT_EQ(controller.current_speed(), 20);
    float z = car.position().z;
    steps(50);
    EXPECT_NEAR(car.position().z - z, 20, 1e-2f);
    expect_near(car.forward(), {0, 0, 1});
}

TEST_F(Driving, ThrottleAgainstTheRollBrakesThenReversesToItsLimit) {
    reach_top_speed();
    // At the driving rate of 8 m/s² the car would still be doing 12 m/s after a second, so this
    // shows that braking has its own rate.
    input.set_axis("Vertical", -1);
    steps(50);  // 20 m/s² of braking for 1 s
    EXPECT_NEAR(controller.current_speed(), 0, 1e-3f);
    steps(100);
    EXPECT_FLOAT_EQ(controller.current_speed(), -controller.max_reverse_speed);
}

TEST_F(Driving, BrakeAndCoastingBringItToRestAndNoFurther) {
    struct Case {
        const char* axis;
        float value;
        int steps_to_stop;  // from 20 m/s
    };
    // From 20 m/s, 50 steps mean 20 m/s² for the brake and 500 steps mean 2 m/s² for coasting.
    const Case cases[] = {{"Brake", 1, 50}, {"Vertical", 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        reach_top_speed();
        // reach_top_speed leaves the throttle held, which would work against the brake.
        input.set_axis("Vertical", 0);
        input.set_axis(c.axis, c.value);
        steps(c.steps_to_stop - 5);
        EXPECT_GT(controller.current_speed(), 0);
        steps(10);
        // Exactly zero: the last step must not carry the car past rest into reverse.
        EXPECT_EQ(controller.current_speed(), 0);
        input.set_axis(c.axis, 0);
    }
}

TEST_F(Driving, SteersAtItsRateWhenMovingAndNotWhenParked) {
    input.set_axis("Horizontal", 1);
    steps(50);
    EXPECT_NEAR(heading(), 0, 1e-3f) << "a parked car does not turn";

    input.set_axis("Horizontal", 0);
    reach_top_speed();
    float start = heading();
    input.set_axis("Horizontal", 1);
    steps(50);
    EXPECT_NEAR(heading() - start, 90, 0.1f);
    // Half the stick the other way takes back 45 of the 90 degrees in a second.
    input.set_axis("Horizontal", -0.5f);
    steps(50);
    EXPECT_NEAR(heading() - start, 45, 0.1f);
}

TEST_F(Driving, ReversingTurnsTheNoseTheOtherWay) {
    input.set_axis("Vertical", -1);
    steps(100);
    // The full rate of 90 degrees expected below needs at least this speed.
    ASSERT_LT(controller.current_speed(), -controller.full_steer_speed + 1e-3f);
    input.set_axis("Horizontal", 1);
    steps(50);
    EXPECT_NEAR(heading(), -90, 0.1f);
}

TEST_F(Driving, ATrackedVehicleTurnsStanding) {
    controller.turn_in_place = true;
    input.set_axis("Horizontal", 1);
    steps(50);
    EXPECT_NEAR(heading(), 90, 0.1f);
    expect_near(car.position(), {});
}

TEST_F(Driving, DrivesADynamicBodyThroughItsVelocity) {
    auto& body = car.add_component<Rigidbody>();
    // With gravity on, the body would fall and its velocity would not match.
    body.use_gravity = false;
    reach_top_speed();
    EXPECT_NEAR(controller.current_speed(), 20, 1e-2f);
    expect_near(body.velocity, {0, 0, 20}, 1e-2f);
    input.set_axis("Horizontal", 1);
    steps(50);
    EXPECT_NEAR(heading(), 90, 0.5f);
    // The velocity has to turn with the nose: had it kept its old world direction, local z would
    // be near 0 after a quarter turn.
    EXPECT_NEAR(body.local_velocity().z, 20, 0.5f);
    EXPECT_NEAR(body.local_velocity().x, 0, 0.5f);
}

TEST_F(Driving, ReadsTheAxesItIsGiven) {
    controller.throttle_axis = "RT";
    input.set_axis("Vertical", 1);
    steps(10);
    EXPECT_EQ(controller.current_speed(), 0);
    input.set_axis("RT", 1);
    steps(10);
    EXPECT_GT(controller.current_speed(), 0);
}

TEST_F(Driving, ParkingTheVehicleStopsItAndTheFollowCameraMovesToTheNextOne) {
    GameObject& tank = object("Tank", {30, 0, 0});
    tank.add_component<CarController>();
    auto& follow = object("DriveCamera").add_component<VehicleFollowCamera>();
    follow.targets = {Ref<GameObject>(car), Ref<GameObject>(tank)};
    reach_top_speed();
    EXPECT_EQ(follow.current_target(), &car);

    car.set_active(false);
    steps(1);
    EXPECT_EQ(follow.current_target(), &tank);
    // The tank's controller hears the same throttle and may roll along z, so only x is compared.
    EXPECT_NEAR(follow.game_object().position().x, 30, 1e-3f);
    car.set_active(true);
    // No step has run since the car came back, so its speed of 20 must have been dropped by the
    // switch itself.
    EXPECT_EQ(controller.current_speed(), 0);
}

}  // namespace
}  // namespace vexo
