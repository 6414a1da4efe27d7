#pragma once

#include <cstdint>
#include <string>

#include "app/sim/run_settings.h"

namespace vexo::sim {

// What one worker process plays: players first .. first + count - 1, one after another,
// each record written to `part_path` as soon as it is played.
struct WorkerSlice {
    int64_t first = 0;
    int64_t count = 0;
    std::string part_path;
    int64_t abort_at = -1;  // tests: the process dies on this player, as a crash would
};

// The worker side of `vexo sim`: the exit code (0, or 1 when the part file cannot be
// written).
int run_worker(const PreparedRun& run, const WorkerSlice& slice);

// The settings file a worker reads, written by the process that starts it.
std::string write_settings_file(const RunSettings& settings, const std::string& path);
std::string read_settings_file(const std::string& path, RunSettings& out);

}  // namespace vexo::sim
