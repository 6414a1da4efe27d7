/*
 * Turns three input axes into a new pose on each fixed step: yaw first, then travel along the new
 * heading and a bounded climb. No speed is kept between steps, so an axis back at zero ends its
 * motion at once.
 */
#include "platform/packages/flight_controller.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

void FlightController::describe(TypeBuilder<FlightController>& t) {
    t.name("FlightController")
        .field("forward_axis", &FlightController::forward_axis)
        .field("turn_axis", &FlightController::turn_axis)
        .field("lift_axis", &FlightController::lift_axis)
        .field("speed", &FlightController::speed)
        .field("climb_rate", &FlightController::climb_rate)
        .field("turn_rate", &FlightController::turn_rate)
        .field("min_height", &FlightController::min_height)
        .field("max_height", &FlightController::max_height);
}

void FlightController::fixed_update() {
    Input& input = engine().input();
    const float dt = engine().clock().fixed_delta_time();
    const float ahead = std::clamp(input.axis(forward_axis), -1.0f, 1.0f);
    const float turn = std::clamp(input.axis(turn_axis), -1.0f, 1.0f);
    const float lift = std::clamp(input.axis(lift_axis), -1.0f, 1.0f);

    GameObject& self = game_object();
    // Only the yaw is read back, so pitch or roll given to the object from elsewhere is levelled
    // out on the next step.
    const float yaw = self.rotation().euler_degrees().y + turn * turn_rate * dt;
    const Quat heading = Quat::euler(0, yaw, 0);
    Vec3 position = self.position() + heading * Vec3::forward() * (ahead * speed * dt);
    // std::clamp needs its upper bound not below its lower one. With min_height 10 and max_height
    // 5 the inner max makes both 10.
    position.y = std::clamp(position.y + lift * climb_rate * dt, min_height,
                            std::max(min_height, max_height));
    move_object(self, get_component<Rigidbody>(), position, heading);
}

}  // namespace vexo
