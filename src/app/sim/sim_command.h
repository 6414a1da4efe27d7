#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vexo {

// What `vexo sim` was given on its command line.
struct SimOptions {
    int64_t players = 0;
    int jobs = 0;  // 0: one per core
    int levels = 0;
    double minutes = 0;
    uint64_t seed = 1;
    std::string skill = "mixed";
    std::string ad_attitude = "mixed";
    std::string ads_plan;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::string out = "sim-results";
    std::string shard;  // "K/N": only that slice of the players
    std::string scenes_dir;
    std::string baseline;   // a run's results to compare this one with
    bool quiet = false;     // no progress bar
    int64_t abort_at = -1;  // tests: the worker playing this player dies
};

struct SimWorkerOptions {
    std::string run;
    int64_t first = 0;
    int64_t count = 0;
    std::string part;
    int64_t abort_at = -1;
};

// Exit codes of `vexo sim`.
inline constexpr int kSimDone = 0;
inline constexpr int kSimCannotRun = 1;  // a folder or file that cannot be written or read
inline constexpr int kSimBadArguments = 2;

int sim_command(const SimOptions& options);
int sim_worker_command(const SimWorkerOptions& options);
// `vexo sim merge DIR...`: the part files of a run's shards into the run's results.
int sim_merge_command(const std::vector<std::string>& inputs, const std::string& out);
// `vexo sim compare A B`: two runs' results side by side, into `out`'s report.
int sim_compare_command(const std::string& a, const std::string& b, const std::string& out,
                        uint64_t seed);

}  // namespace vexo
