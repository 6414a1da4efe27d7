#pragma once

namespace vexo {

// The hero's super powers, the tank tracks, the camera lock and the effect timers.
void register_power_types();

}  // namespace vexo
