#pragma once

#include <string>

#include "platform/engine/component.h"

namespace vexo {

// Flies a vehicle from the flying controls: `forward_axis` ("Vertical") drives it along
// its heading, `turn_axis` ("Horizontal") turns it at up to `turn_rate` degrees per
// second (also when hovering, as a rotor does), and `lift_axis` ("Lift": up positive)
// climbs or sinks it between `min_height` and `max_height`. It moves itself (a kinematic
// Rigidbody is moved through it), so contacts never knock it out of the air.
class FlightController : public Reflected<FlightController> {
  public:
    static void describe(TypeBuilder<FlightController>& t);

    std::string forward_axis = "Vertical";
    std::string turn_axis = "Horizontal";
    std::string lift_axis = "Lift";
    float speed = 15;       // m/s at full stick, forwards or backwards
    float climb_rate = 6;   // m/s at full lift
    float turn_rate = 90;   // degrees per second
    float min_height = 0;   // world height of the lowest flight
    float max_height = 60;  // and the highest

    void fixed_update() override;
};

}  // namespace vexo
