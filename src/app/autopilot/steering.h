#pragma once

#include "platform/engine/math.h"

namespace vexo::autopilot {

// How a player's thumbs answer a target on screen: turn towards it, go forward when it
// is roughly ahead and farther than `stop_distance`, and whether it is in the sights.
struct SteerInput {
    float turn = 0;      // -1 (left) .. 1 (right)
    float throttle = 0;  // 0 .. 1
    float bearing = 0;   // degrees, positive when the target is to the right
    float distance = 0;  // on the ground plane
    bool aimed = false;  // within the aim cone and in range
};

struct SteerLimits {
    float stop_distance = 10;  // a gunner keeps this far off
    float aim_cone = 8;        // degrees either side of straight ahead
    float fire_range = 30;
    float full_turn = 45;   // a bearing at which the stick is pushed all the way
    float drive_cone = 70;  // beyond this bearing it turns on the spot first
};

// Steering on the ground plane (heights are ignored: a robot aims where it walks).
SteerInput steer_towards(Vec3 from, Vec3 forward, Vec3 target, const SteerLimits& limits = {});

}  // namespace vexo::autopilot
