#pragma once

namespace vexo {

// The player's weapons and projectiles.
void register_weapon_types();

}  // namespace vexo
