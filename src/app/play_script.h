#pragma once

#include <string>
#include <vector>

namespace vexo {

class Engine;

// What a play session does besides the player's inputs, as scenario script lines, so
// that play runs them and a recording of the session says them in the same words.

// The start of every session: the build's first scene (the start-up scene, whose ad
// manager lives through the run) with its first frame, then play's ad plan, which follows
// the ad units the manager chose.
std::vector<std::string> play_start_commands(Engine& engine);

// Runs script lines through the scenario runner, as `vexo run --script` runs them.
// "" or the first line's fault.
std::string run_commands(Engine& engine, const std::vector<std::string>& lines);

// What the session ended with, as expectations: the level and coins in the save, and
// in a level the score and the coins of the level.
std::vector<std::string> play_end_expectations(Engine& engine);

}  // namespace vexo
