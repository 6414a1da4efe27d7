#pragma once

#include <string>
#include <vector>

#include "app/sim/player_record.h"
#include "app/sim/run_settings.h"

namespace vexo::sim {

// Every player of one run, in the order of their index.
struct MergedRun {
    RunSettings settings;
    std::vector<PlayerRecord> players;
};

// The part files (or folders holding them) of one run, put together: each player once,
// by index. "" and `out` filled, or what is wrong: files of different runs, a player
// twice, players missing (named, with the slices that would hold them).
std::string merge_parts(const std::vector<std::string>& paths, MergedRun& out);

// The records of one run's players, by index, checked to be all of them.
std::string merge_records(const RunSettings& settings, std::vector<PlayerRecord> records,
                          MergedRun& out);

// The part files a path stands for: the file itself, or the folder's *.jsonl files in
// name order.
std::vector<std::string> part_files_at(const std::string& path, std::string& error);

}  // namespace vexo::sim
