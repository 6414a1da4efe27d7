#include "app/autopilot/steering.h"

#include <algorithm>
#include <cmath>

namespace vexo::autopilot {

SteerInput steer_towards(Vec3 from, Vec3 forward, Vec3 target, const SteerLimits& limits) {
    SteerInput out;
    const float dx = target.x - from.x;
    const float dz = target.z - from.z;
    out.distance = std::sqrt(dx * dx + dz * dz);
    if (out.distance < 1e-4f)
        return out;
    // Angles in the ground plane, measured the way a left-handed, y-up engine turns:
    // +x is to the right of +z.
    const float facing = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(dx, dz);
    float bearing = (wanted - facing) * 180.0f / 3.14159265f;
    while (bearing > 180)
        bearing -= 360;
    while (bearing < -180)
        bearing += 360;
    out.bearing = bearing;
    out.turn = std::clamp(bearing / limits.full_turn, -1.0f, 1.0f);
    const bool ahead = std::fabs(bearing) <= limits.drive_cone;
    if (ahead && out.distance > limits.stop_distance) {
        // Ease off as the gap closes, so that it does not overshoot the stop.
        const float gap = out.distance - limits.stop_distance;
        out.throttle = std::clamp(gap / 4.0f, 0.25f, 1.0f);
    }
    out.aimed = std::fabs(bearing) <= limits.aim_cone && out.distance <= limits.fire_range;
    return out;
}

}  // namespace vexo::autopilot
