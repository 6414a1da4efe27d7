#pragma once

namespace vexo {

// Enemies, spawners, coins and pickups; also the physics types their scenes use.
void register_world_types();

}  // namespace vexo
