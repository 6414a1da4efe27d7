#pragma once

#include <string>

#include "app/sim/merge.h"

namespace vexo::sim {

// The results of a run as text, each a pure function of the merged players.
std::string players_csv(const MergedRun& run);  // one row per player
std::string levels_csv(const MergedRun& run);   // one row per level and mode
std::string ads_json(const MergedRun& run);     // the ad figures summed over everyone

// Writes players.csv, levels.csv, ads.json, report.html and players.jsonl (every record,
// which `vexo sim merge` and `vexo sim compare` read back) into `dir`, made if need be.
// "" or the file that could not be written.
std::string write_results(const MergedRun& run, const std::string& dir);

}  // namespace vexo::sim
