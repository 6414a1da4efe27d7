#pragma once

#include <string>

namespace vexo {

// How many levels and modes the game's scenes offer a player: the entries of the level
// screen (capped by the levels the gameplay scene has a required score for) and of the
// mode screen. Zero when the scenes have no such screen.
struct GameExtent {
    int levels = 0;
    int modes = 0;
};

// Reads the scenes of the build list in `scenes_dir`. On a fault `error` names the file.
GameExtent read_game_extent(const std::string& scenes_dir, std::string& error);

}  // namespace vexo
