#pragma once

namespace vexo {

// Adds the game's own component types to TypeRegistry::global(). Safe to call more than once.
void register_game_types();

}  // namespace vexo
