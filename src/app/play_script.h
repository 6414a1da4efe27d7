#pragma once

#include <string>
#include <vector>

namespace vexo {

class Engine;

// What a play session does besides the player's inputs, as scenario script lines, so
// that play runs them and a recording of the session says them in the same words.

// The start of every session: the build's first scene (the start-up scene, whose ad
// manager lives through the run) with its first frame, then the ad plan: play's own
// (`ads plan play`), or the file given.
std::vector<std::string> play_start_commands(Engine& engine, const std::string& ads_plan = "");

// Play's ad plan: the strong example network of the data folder (config/ads/strong.json);
// empty when there is no data folder.
std::string play_ads_plan_path();

// Runs script lines through the scenario runner, as `vexo run --script` runs them.
// "" or the first line's fault.
std::string run_commands(Engine& engine, const std::vector<std::string>& lines);

// What the session ended with, as expectations: the level and coins in the save, and
// in a level the score and the coins of the level.
std::vector<std::string> play_end_expectations(Engine& engine);

}  // namespace vexo
