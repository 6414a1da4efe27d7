#pragma once

namespace vexo {

// Registers the ad placements and reward behaviours so that scene files and scripts can
// name them.
void register_placement_types();

}  // namespace vexo
