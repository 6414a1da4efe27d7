/*
 * Drives a car from input axes, one fixed step at a time. Each step settles a signed forward
 * speed, turns the heading by an amount that depends on that speed, then moves the object along
 * the new heading. With a dynamic rigidbody the speed is read back from the body every step, so
 * whatever physics did to it counts; otherwise speed_ carries it from step to step.
 */
#include "platform/packages/car_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

void CarController::describe(TypeBuilder<CarController>& t) {
    t.name("CarController")
        .field("throttle_axis", &CarController::throttle_axis)
        .field("steer_axis", &CarController::steer_axis)
        .field("brake_axis", &CarController::brake_axis)
        .field("max_speed", &CarController::max_speed)
        .field("max_reverse_speed", &CarController::max_reverse_speed)
        .field("acceleration", &CarController::acceleration)
        .field("brake_deceleration", &CarController::brake_deceleration)
        .field("coast_deceleration", &CarController::coast_deceleration)
        .field("steer_rate", &CarController::steer_rate)
        .field("full_steer_speed", &CarController::full_steer_speed)
        .field("turn_in_place", &CarController::turn_in_place)
        .method("stop", &CarController::stop);
}

namespace {
// Moves `value` towards 0 by at most `amount`, never past it.
float towards_zero(float value, float amount) {
    // Stopping at 0 keeps braking from reversing the car: 0.3 reduced by 0.5 gives 0, not -0.2.
    if (value > 0)
        return std::max(0.0f, value - amount);
    return std::min(0.0f, value + amount);
}
}  // namespace

void CarController::stop() {
    speed_ = 0;
    // The vertical velocity is kept, so a car stopped in mid-air goes on falling.
    if (auto* body = get_component<Rigidbody>(); body && body->is_dynamic())
        body->set_velocity({0, body->velocity.y, 0});
}

// A vehicle that was parked while another form drove starts from rest.
void CarController::on_enable() {
    speed_ = 0;
}

void CarController::fixed_update() {
    Input& input = engine().input();
    float dt = engine().clock().fixed_delta_time();
    float throttle = std::clamp(input.axis(throttle_axis), -1.0f, 1.0f);
    float steer = std::clamp(input.axis(steer_axis), -1.0f, 1.0f);
    float brake = brake_axis.empty() ? 0.0f : std::clamp(input.axis(brake_axis), 0.0f, 1.0f);

    GameObject& self = game_object();
    Rigidbody* body = get_component<Rigidbody>();
    bool dynamic = body && body->is_dynamic();
    if (dynamic)
        speed_ = body->local_velocity().z;

    // The brake wins over the throttle, which is ignored while any brake is applied.
    if (brake > 0) {
        speed_ = towards_zero(speed_, brake_deceleration * brake * dt);
    } else if (throttle != 0) {
        // Throttle against the motion brakes first; once the speed is exactly 0 the next step
        // accelerates the other way.
        bool against = speed_ != 0 && (speed_ > 0) != (throttle > 0);
        if (against)
            speed_ = towards_zero(speed_, brake_deceleration * std::fabs(throttle) * dt);
        else
            speed_ += throttle * acceleration * dt;
    } else {
        speed_ = towards_zero(speed_, coast_deceleration * dt);
    }
    // max_reverse_speed is a positive magnitude, negated here; std::clamp needs the lower bound
    // not to exceed the upper.
    speed_ = std::clamp(speed_, -max_reverse_speed, max_speed);

    // With full_steer_speed 10, a speed of 4 steers at 0.4 of the rate and a standing car cannot
    // turn. The zero check also avoids a division by zero.
    float grip = turn_in_place || full_steer_speed <= 0
                     ? 1.0f
                     : std::min(1.0f, std::fabs(speed_) / full_steer_speed);
    // Backing up turns the nose the other way, as a steered wheel does.
    float direction = speed_ < 0 ? -1.0f : 1.0f;
    float turn = steer * steer_rate * grip * direction * dt;

    Vec3 angles = self.rotation().euler_degrees();
    // Only yaw is kept, so pitch and roll are levelled each step.
    Quat heading = Quat::euler(0, angles.y + turn, 0);
    Vec3 forward = heading * Vec3::forward();
    if (dynamic) {
        Vec3 wanted = forward * speed_;
        // The difference also cancels sideways drift, while y stays 0 to leave falling to physics.
        Vec3 change{wanted.x - body->velocity.x, 0, wanted.z - body->velocity.z};
        body->add_force(change, ForceMode::VelocityChange);
        body->move_rotation(heading);
        return;
    }
    Vec3 position = self.position() + forward * (speed_ * dt);
    move_object(self, body, position, heading);
}

}  // namespace vexo
