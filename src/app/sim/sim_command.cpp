/*
 * Runs the simulator's commands, turning failures into a line on stderr and an exit code.
 * sim_command checks the settings, has worker processes play its slice of the players, then writes
 * either one part file for a shard or the full results. A worker process reads the settings from a
 * file and prepares them again for itself. sim_merge_command joins part files and writes results
 * through the same calls as an unsharded run, and sim_compare_command loads two runs and reports
 * on them.
 */
#include "app/sim/sim_command.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/data_dir.h"
#include "app/sim/compare.h"
#include "app/sim/local_jobs.h"
#include "app/sim/merge.h"
#include "app/sim/part_file.h"
#include "app/sim/results_files.h"
#include "app/sim/run_stats.h"
#include "app/sim/worker.h"

namespace vexo {

using namespace vexo::sim;

namespace {

namespace fs = std::filesystem;

// "K/N" with 0 <= K < N.
bool parse_shard(const std::string& text, int64_t& k, int64_t& n) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    // Each number must end exactly where its side of the text ends, so "1/4x" is refused. So is
    // "4/4", since shards count from 0. `k` and `n` may have changed even when the answer is
    // false.
    const char* begin = text.data();
    const char* mid = begin + slash;
    const char* end = begin + text.size();
    return std::from_chars(begin, mid, k).ptr == mid &&
           std::from_chars(mid + 1, end, n).ptr == end && n >= 1 && k >= 0 && k < n;
}

// The settings as the command line gives them, with the data folder filled in; "" or
// the fault.
std::string settings_from(const SimOptions& options, RunSettings& settings) {
    const auto skill = parse_skill_mix(options.skill);
    if (!skill)
        return fmt::format("--skill {}: give low, mid, high or mixed", options.skill);
    const auto attitude = parse_attitude_mix(options.ad_attitude);
    if (!attitude)
        return fmt::format("--ad-attitude {}: give averse, neutral, keen or mixed",
                           options.ad_attitude);
    settings.players = options.players;
    settings.seed = options.seed;
    // With neither limit given, each player plays 5 levels. With only minutes given, levels stays
    // 0 and time alone ends the run.
    settings.levels = options.levels == 0 && options.minutes == 0 ? 5 : options.levels;
    settings.minutes = options.minutes;
    settings.skill = *skill;
    settings.attitude = *attitude;
    settings.ads_plan = options.ads_plan;
    settings.overrides = options.overrides;
    return {};
}

// `vexo play` as the failed player played (the overrides, which play does not take, are
// named after it).
std::string replay_command(const RunSettings& s, const PlayerRecord& p) {
    // Takes the player's own seed, not the run's, since play has just this one player.
    std::string command = fmt::format(
        "vexo play --headless --fast --save :memory: --seed {} --skill {} --ad-attitude {}", p.seed,
        mix_name(s.skill), mix_name(s.attitude));
    if (!s.ads_plan.empty())
        command += " --ads " + s.ads_plan;
    // Play counts in seconds, so 2.5 minutes become --seconds 150.
    command += s.levels > 0 ? fmt::format(" --levels {}", s.levels)
                            : fmt::format(" --seconds {}", s.minutes * 60);
    if (!s.overrides.empty())
        command += " (with the run's --override, which play does not take)";
    return command;
}

void tell_failures(const MergedRun& run) {
    int told = 0;
    for (const PlayerRecord& p : run.players) {
        if (p.end != PlayerEnd::Failed)
            continue;
        // Five failures are told in full; a sixth prints only the pointer to players.csv and ends
        // the loop.
        if (told++ == 5) {
            fmt::print("  ... (every failed player is in players.csv)\n");
            break;
        }
        fmt::print("  player {} failed: {}\n    replay: {}\n", p.index, p.failure,
                   replay_command(run.settings, p));
    }
}

void tell_totals(const MergedRun& run, const std::string& dir) {
    const RunTotals t = run_totals(run.players);
    fmt::print(
        "{} players: {} finished, {} quit, {} failed; {:.1f} game hours; {} of {} levels "
        "won; revenue {:.4f} ({:.4f} per player-hour)\n",
        t.players, t.finished, t.quit, t.failed, t.game_hours, t.levels_won, t.levels_played,
        t.revenue, t.revenue_per_player_hour());
    tell_failures(run);
    fmt::print("Results in {}: players.csv, levels.csv, ads.json, report.html\n", dir);
}

}  // namespace

// The settings and the shard are checked before the output folder is made and before any worker
// starts. Faults in what was typed give kSimBadArguments, trouble with folders, files or workers
// kSimCannotRun.
int sim_command(const SimOptions& options) {
    RunSettings settings;
    if (std::string error = settings_from(options, settings); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimBadArguments;
    }
    // Shard 0 of 1 is the whole run, so the slice arithmetic below also serves a run without
    // --shard.
    int64_t shard = 0, shards = 1;
    if (!options.shard.empty() && !parse_shard(options.shard, shard, shards)) {
        fmt::print(stderr, "vexo: --shard {}: give K/N with N at least 1 and K from 0 to N-1\n",
                   options.shard);
        return kSimBadArguments;
    }
    std::string scenes_dir = options.scenes_dir;
    std::optional<std::string> settings_path;
    if (std::string error = fill_in_data_paths(scenes_dir, settings_path); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }
    // The paths found go into the settings, because those are what play_in_workers is given and
    // what the results record.
    settings.scenes_dir = scenes_dir;
    settings.settings_path = settings_path.value_or("");
    // Made for its checks alone: nothing below uses it, and sim_worker_command calls prepare_run
    // again in its own process.
    PreparedRun prepared;
    if (std::string error = prepare_run(settings, prepared); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimBadArguments;
    }
    // With 3 players in 4 shards, shard 0 would run from 0 to 3 * 1 / 4 = 0 and have nobody to
    // play.
    if (!options.shard.empty() && shards > settings.players) {
        fmt::print(stderr, "vexo: --shard {}: more shards than the {} players\n", options.shard,
                   settings.players);
        return kSimBadArguments;
    }
    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec) {
        fmt::print(stderr, "vexo: {}: cannot make the folder ({})\n", options.out, ec.message());
        return kSimCannotRun;
    }

    JobsRequest request;
    // Each slice ends where the next begins, so the shards cover every player once. 10 players in
    // 3 shards start at 0, 3 and 6, with counts 3, 3 and 4.
    request.first = settings.players * shard / shards;
    request.count = settings.players * (shard + 1) / shards - request.first;
    // hardware_concurrency may return 0 when the number of cores is unknown, so at least one job
    // is asked for.
    request.jobs =
        options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    // The shard's number is in the name, so shards writing to the same output folder have separate
    // scratch folders.
    request.scratch = (fs::path(options.out) / fmt::format(".workers-{}", shard)).string();
    request.progress = !options.quiet;
    request.abort_at = options.abort_at;
    std::vector<PlayerRecord> records;
    if (std::string error = play_in_workers(settings, request, records); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }

    // Tests the option's text and not the count, so --shard 0/1 also writes a part file. A shard
    // stops here, because the results files need every player.
    if (!options.shard.empty()) {
        const std::string path =
            (fs::path(options.out) / fmt::format("part-{:05}-of-{:05}.jsonl", shard, shards))
                .string();
        PartWriter writer;
        std::string error;
        // `ok` ends the loop at the first failed write. write() gives no reason, so an empty
        // `error` below means that a record, not the opening, failed.
        bool ok = writer.open(path, {settings, request.first, request.count}, error);
        for (size_t i = 0; ok && i < records.size(); ++i)
            ok = writer.write(records[i]);
        if (!ok) {
            fmt::print(stderr, "vexo: {}\n", error.empty() ? path + ": cannot write" : error);
            return kSimCannotRun;
        }
        fmt::print(
            "Shard {}/{}: players {} to {} in {}; combine the shards with: vexo sim merge "
            "DIR... --out RESULTS\n",
            shard, shards, request.first, request.first + request.count - 1, path);
        return kSimDone;
    }

    MergedRun run;
    if (std::string error = merge_records(settings, std::move(records), run); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }
    if (std::string error = write_results(run, options.out); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }
    tell_totals(run, options.out);
    // The baseline is side A and this run side B. The page goes into this run's folder, and the
    // comparison's exit code becomes this command's.
    if (!options.baseline.empty())
        return sim_compare_command(options.baseline, options.out, options.out, options.seed);
    return kSimDone;
}

int sim_worker_command(const SimWorkerOptions& options) {
    RunSettings settings;
    PreparedRun prepared;
    // The preparation is tried only when the file was read, so `error` holds the first fault.
    std::string error = read_settings_file(options.run, settings);
    if (error.empty())
        error = prepare_run(settings, prepared);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimBadArguments;
    }
    // The result becomes the process's exit code, of which poll_child reports only 0 as clean.
    return run_worker(prepared, {options.first, options.count, options.part, options.abort_at});
}

int sim_merge_command(const std::vector<std::string>& inputs, const std::string& out) {
    MergedRun run;
    // Inputs that do not merge count as bad arguments, results that cannot be written as
    // kSimCannotRun.
    if (std::string error = merge_parts(inputs, run); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimBadArguments;
    }
    if (std::string error = write_results(run, out); !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }
    tell_totals(run, out);
    return kSimDone;
}

int sim_compare_command(const std::string& a, const std::string& b, const std::string& out,
                        uint64_t seed) {
    MergedRun base, changed;
    // The pairs hold pointers, so the loop fills `base` and `changed` themselves and not copies.
    for (auto [dir, run] : {std::pair{&a, &base}, std::pair{&b, &changed}}) {
        // A folder with finished results is read through its players.jsonl; one without it is
        // handed to merge_parts as a folder, so unmerged shards can be compared too.
        const std::string file = (fs::path(*dir) / "players.jsonl").string();
        if (std::string error = merge_parts({fs::exists(file) ? file : *dir}, *run);
            !error.empty()) {
            fmt::print(stderr, "vexo: {}\n", error);
            return kSimBadArguments;
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    const Comparison comparison = compare_runs(base, changed, seed);
    const std::string path = (fs::path(out) / "compare.html").string();
    if (std::string error = write_compare_page(comparison, base, changed, a, b, path);
        !error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kSimCannotRun;
    }
    fmt::print("{}", comparison_text(comparison));
    fmt::print("Comparison in {}\n", path);
    return kSimDone;
}

}  // namespace vexo
