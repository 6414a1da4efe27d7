#pragma once

#include <cstdint>

namespace vexo {

// The declared player type. Not the form numbers of Game_Manager::my_Player.
enum class PlayerType : int32_t { Robot = 0, Car = 1, Tank = 2, Heli = 3, Dino = 4, Dragon = 5 };

}  // namespace vexo
