#include "app/game_types.h"

namespace vexo {

// The game's subsystems register their component types here as they are written, so that
// scene files and scenario scripts can name them.
void register_game_types() {}

}  // namespace vexo
