#pragma once

#include <string>

#include "platform/engine/component.h"

namespace vexo {

// Drives a car, a tank or a crane from the driving controls.
//
// Throttle is `throttle_axis` ("Vertical": up drives forwards, down backwards), steering
// `steer_axis` ("Horizontal": right turns right) and the brake `brake_axis` ("Brake",
// 0..1). Pushing against the way the vehicle rolls brakes it before it reverses. With
// the throttle released it rolls to a stop at `coast_deceleration`.
//
// Steering turns the vehicle at up to `steer_rate` degrees per second, reached from
// `full_steer_speed` upwards, so a parked car does not spin; `turn_in_place` lets a
// tracked vehicle turn at full rate standing. With a dynamic Rigidbody the speed is
// taken from the body and given back as a change of velocity, so contacts still push
// the vehicle; without one (or with a kinematic one) the vehicle moves itself.
class CarController : public Reflected<CarController> {
  public:
    static void describe(TypeBuilder<CarController>& t);

    std::string throttle_axis = "Vertical";
    std::string steer_axis = "Horizontal";
    std::string brake_axis = "Brake";
    float max_speed = 20;           // m/s forwards
    float max_reverse_speed = 5;    // m/s backwards
    float acceleration = 8;         // m/s² at full throttle
    float brake_deceleration = 20;  // m/s² at full brake
    float coast_deceleration = 2;   // m/s² with the throttle released
    float steer_rate = 90;          // degrees per second at full lock
    float full_steer_speed = 5;     // m/s
    bool turn_in_place = false;

    // Forwards positive, in m/s.
    float current_speed() const { return speed_; }
    void stop();

    void on_enable() override;
    void fixed_update() override;

  private:
    float speed_ = 0;
};

}  // namespace vexo
