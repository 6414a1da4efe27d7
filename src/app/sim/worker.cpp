/*
 * Plays one slice of a run's players in order, writing each record to a part file, and passes the
 * run's settings between processes as JSON. The settings functions return an error text, empty on
 * success, while run_worker prints its error and returns an exit code.
 */
#include "app/sim/worker.h"

#include <fmt/format.h>

#include <csignal>
#include <fstream>

#include "app/sim/part_file.h"
#include "app/sim/player_run.h"

namespace vexo::sim {

int run_worker(const PreparedRun& run, const WorkerSlice& slice) {
    PartWriter writer;
    std::string error;
    if (!writer.open(slice.part_path, {run.settings, slice.first, slice.count}, error)) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
    }
    // The end is exclusive: first 100 with count 50 plays 100 to 149, and a count of 0 plays
    // nobody and returns 0.
    for (int64_t i = slice.first; i < slice.first + slice.count; ++i) {
        if (i == slice.abort_at)
            std::raise(SIGKILL);
        if (!writer.write(play_player(run, i))) {
            fmt::print(stderr, "vexo: {}: cannot write\n", slice.part_path);
            return 1;
        }
    }
    return 0;
}

std::string write_settings_file(const RunSettings& settings, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << settings.to_json().dump(2) << "\n";
    out.flush();
    return out ? std::string() : fmt::format("{}: cannot write", path);
}

std::string read_settings_file(const std::string& path, RunSettings& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fmt::format("{}: cannot open", path);
    // With exceptions turned off, a syntax error gives a discarded value, tested next, instead of
    // a throw.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded())
        return fmt::format("{}: not JSON", path);
    std::string error = RunSettings::from_json(json, out);
    return error.empty() ? error : fmt::format("{}: {}", path, error);
}

}  // namespace vexo::sim
