#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/player_record.h"
#include "app/sim/run_settings.h"

namespace vexo::sim {

struct JobsRequest {
    int64_t first = 0;  // the players to play: first .. first + count - 1
    int64_t count = 0;
    int jobs = 1;           // worker processes at once
    std::string scratch;    // a folder for the workers' part files, made and removed
    bool progress = true;   // the progress bar on stderr
    int64_t abort_at = -1;  // tests: the worker playing this player dies
};

// Plays the players over `jobs` worker processes of this program, each a contiguous
// slice. A worker that dies has the player it was on recorded as failed, and a new
// worker goes on after it. "" and the records (by index), or what stopped the run.
std::string play_in_workers(const RunSettings& settings, const JobsRequest& request,
                            std::vector<PlayerRecord>& out);

}  // namespace vexo::sim
