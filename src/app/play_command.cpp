#include "app/play_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "ads/mediation/ad_report.h"
#include "app/autopilot/autopilot.h"
#include "app/data_dir.h"
#include "app/game_extent.h"
#include "app/host.h"
#include "app/play_script.h"
#include "app/scenario/session_recorder.h"
#include "gameplay/game_manager.h"
#include "app/json_output.h"
#include "app/status_line.h"
#include "app/summary_json.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {

namespace {

// Play begins as a phone's start does: build index 0, the start-up scene, whose ad
// manager lives through the whole run, then play's ad network. The steps are the script
// commands a recording of the session starts with, so that its replay takes them alike.
std::string start_up(Engine& engine) {
    return run_commands(engine, play_start_commands(engine));
}

// The command line's level and mode go into the save as if the player had got there:
// the mode chosen, and the level open in it and chosen.
void preset_save(KeyValueStore& store, const PlayOptions& options) {
    if (options.mode)
        keys::Mod_no.write(store, *options.mode);
    if (options.level) {
        // The save counts levels from 0, the level screen from 1.
        const int index = *options.level - 1;
        const int mode = keys::Mod_no.read(store);
        keys::level_No.write(store, index);
        if (keys::unlockedlevels.read(store, mode) < index)
            keys::unlockedlevels.write(store, mode, index);
    }
}

// The level and mode asked for must be ones the scenes offer; empty when they are.
std::string check_level_and_mode(const PlayOptions& options, const std::string& scenes_dir,
                                 bool& bad_argument) {
    bad_argument = false;
    if (!options.level && !options.mode)
        return {};
    std::string error;
    const GameExtent extent = read_game_extent(scenes_dir, error);
    if (!error.empty())
        return error;
    bad_argument = true;
    if (options.mode && (*options.mode < 0 || *options.mode >= extent.modes))
        return extent.modes == 0 ? fmt::format("--mode {}: the scenes in {} have no mode screen",
                                               *options.mode, scenes_dir)
                                 : fmt::format("--mode {} is not a mode: the modes are 0 to {}",
                                               *options.mode, extent.modes - 1);
    if (options.level && (*options.level < 1 || *options.level > extent.levels))
        return extent.levels == 0 ? fmt::format("--level {}: the scenes in {} have no level screen",
                                                *options.level, scenes_dir)
                                  : fmt::format("--level {} is not a level: the levels are 1 to {}",
                                                *options.level, extent.levels);
    bad_argument = false;
    return {};
}

volatile std::sig_atomic_t interrupted = 0;
void on_interrupt(int) {
    interrupted = 1;
}

}  // namespace

int play_command(const PlayOptions& options) {
    std::string scenes_dir = options.scenes_dir;
    std::optional<std::string> settings_path = options.settings_path;
    std::string error = fill_in_data_paths(scenes_dir, settings_path);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kPlayCannotStart;
    }
    bool bad_argument = false;
    error = check_level_and_mode(options, scenes_dir, bad_argument);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return bad_argument ? kPlayBadArguments : kPlayCannotStart;
    }
    // Opened before the run, so that a bad path is told at once and not after an hour.
    std::ofstream summary_file;
    if (!options.summary_json.empty()) {
        summary_file.open(options.summary_json, std::ios::binary | std::ios::trunc);
        if (!summary_file) {
            fmt::print(stderr, "vexo: {}: cannot open the summary file for writing\n",
                       options.summary_json);
            return kPlayCannotStart;
        }
    }

    HostOptions host_options;
    host_options.scenes_dir = scenes_dir;
    host_options.settings_path = *settings_path;
    host_options.save_path = options.save.empty() ? default_save_path() : options.save;
    // The wall clock only seeds a casual run; everything after is deterministic.
    host_options.seed = options.seed != 0 ? options.seed : std::random_device{}();
    host_options.log_path = options.log_path;
    host_options.log_to_stdout = false;
    auto host = Host::create(host_options, error);
    if (!host) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kPlayCannotStart;
    }
    Engine& engine = host->engine();
    preset_save(engine.store(), options);
    std::unique_ptr<scenario::SessionRecorder> recorder;
    if (!options.record.empty()) {
        recorder = scenario::SessionRecorder::open(options.record, engine, error);
        if (!recorder) {
            fmt::print(stderr, "vexo: {}\n", error);
            return kPlayCannotStart;
        }
        recorder->write_setup();
    }
    error = start_up(engine);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kPlayCannotStart;
    }
    if (recorder) {
        for (const std::string& line : play_start_commands(engine))
            recorder->write_command(line);
        recorder->listen();
    }
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot)
        pilot.emplace(engine, autopilot::AutopilotOptions{host_options.seed, options.levels});

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    const bool tty = isatty(STDOUT_FILENO) != 0;
    std::string shown_status;
    const auto show_status = [&] {
        shown_status = status_text(engine);
        if (tty)
            fmt::print("{}", status_for_terminal(shown_status, terminal_columns(STDOUT_FILENO)));
        else
            fmt::print("{}\n", shown_status);
        std::fflush(stdout);
    };
    const auto frame = std::chrono::duration<double>(engine.frame_time());
    auto next_frame = std::chrono::steady_clock::now();
    uint64_t last_status_frame = 0;
    while (!interrupted && !engine.device().quit_requested() &&
           (options.seconds < 0 || engine.clock().unscaled_time() < options.seconds)) {
        if (pilot) {
            pilot->tick();
            if (pilot->finished())
                break;
        }
        engine.step_frame();
        uint64_t f = engine.clock().frame_count();
        // A terminal's line is rewritten in place a few times a second; a log gets a line
        // a second.
        if (f - last_status_frame >= (tty ? 15u : 60u)) {
            last_status_frame = f;
            show_status();
        }
        if (!options.fast) {
            next_frame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next_frame);
        }
    }
    if (pilot)
        pilot->stop();
    // The last state, once: in a terminal it takes the place of the live line; a log gets
    // it unless its last line already shows it.
    const std::string last_status = status_text(engine);
    if (tty || shown_status.empty() || last_status != shown_status)
        show_status();
    if (tty)
        fmt::print("\n");
    if (pilot)
        fmt::print("\n{}", pilot->summary().table());
    if (recorder) {
        error = recorder->finish(play_end_expectations(engine));
        if (error.empty())
            fmt::print("\nRecorded to {}; replay it with: vexo run --script {}\n", options.record,
                       options.record);
        else
            fmt::print(stderr, "vexo: {}\n", error);
    }
    fmt::print("\nAds\n{}", AdReport::table());
    if (summary_file.is_open()) {
        summary_file << json_text(
                            play_summary_json(last_status, pilot ? &pilot->summary() : nullptr))
                     << "\n";
        if (!summary_file.flush())
            fmt::print(stderr, "vexo: {}: cannot write the summary\n", options.summary_json);
    }
    // Leaving the scene saves what a player leaving the game saves (the level's coins);
    // then every write is on disk.
    engine.world().unload_everything();
    engine.store().flush();
    return kPlayEnded;
}

}  // namespace vexo
