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
#include "app/ad_report_output.h"
#include "app/autopilot/autopilot.h"
#include "app/data_dir.h"
#include "app/game_extent.h"
#include "app/host.h"
#include "app/json_output.h"
#include "app/play_script.h"
#include "app/scenario/session_recorder.h"
#include "app/sim/player_run.h"
#include "app/sim/profile.h"
#include "app/status_line.h"
#include "app/summary_json.h"
#include "app/window_play.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"
#include "platform/window/step_pacer.h"

namespace vexo {

namespace {

// Play begins as a phone's start does: build index 0, the start-up scene, whose ad
// manager lives through the whole run, then play's ad network. The steps are the script
// commands a recording of the session starts with, so that its replay takes them alike.
std::string start_up(Engine& engine, const std::string& ads_plan) {
    return run_commands(engine, play_start_commands(engine, ads_plan));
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

int play_command(const PlayOptions& given) {
    PlayOptions options = given;
    {
        int width = 0, height = 0;
        std::string size_error;
        if (!parse_window_size(options.window.size, width, height, size_error)) {
            fmt::print(stderr, "vexo: {}\n", size_error);
            return kPlayBadArguments;
        }
    }
    // A screenshot without a frame count is of the first frame.
    if (!options.window.screenshot.empty() && options.frames < 0)
        options.frames = 1;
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
    // A simulated player of `vexo sim`, replayed: its profile comes from the seed.
    std::optional<sim::Profile> profile;
    if (options.skill || options.ad_attitude) {
        const auto skill = sim::parse_skill_mix(options.skill.value_or("mixed"));
        const auto attitude = sim::parse_attitude_mix(options.ad_attitude.value_or("mixed"));
        if (!skill || !attitude || options.seed == 0) {
            fmt::print(stderr, "vexo: {}\n",
                       !skill      ? "--skill: give low, mid, high or mixed"
                       : !attitude ? "--ad-attitude: give averse, neutral, keen or mixed"
                                   : "--skill and --ad-attitude replay a simulated player: give "
                                     "its --seed too");
            return kPlayBadArguments;
        }
        profile = sim::draw_profile(options.seed, *skill, *attitude);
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
    std::ofstream report_file;
    if (!options.ads_report_json.empty()) {
        error = open_ad_report_json(options.ads_report_json, report_file);
        if (!error.empty()) {
            fmt::print(stderr, "vexo: {}\n", error);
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
    error = start_up(engine, options.ads_plan);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return kPlayCannotStart;
    }
    if (recorder) {
        for (const std::string& line : play_start_commands(engine, options.ads_plan))
            recorder->write_command(line);
        recorder->listen();
    }
    // The window opens once the start-up scene is there, as a phone shows its first frame.
    std::unique_ptr<window::FrontEnd> front;
    if (wants_window(options.window)) {
        front = open_window(engine, options.window, /*player_ends_ads=*/true, error);
        if (!front) {
            if (options.window.window || !options.window.screenshot.empty()) {
                fmt::print(stderr, "vexo: {}\n", error);
                return kPlayCannotStart;
            }
            fmt::print(stderr, "vexo: {}; playing headless\n", error);
        }
    }
    // In the window the player ends the full-screen ads; the replay must too.
    if (front && recorder)
        recorder->write_command("ads player on");
    if (profile)
        sim::add_ad_closes(engine.service<ads::MobileAds>().plan(), *profile);
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot.value_or(!front))
        pilot.emplace(engine, autopilot::AutopilotOptions{host_options.seed, options.levels},
                      profile ? profile->style() : autopilot::PlayerStyle{});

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
    const bool screenshot = !options.window.screenshot.empty();
    // A screenshot is of the frame asked for, drawn as fast as the machine steps.
    const bool real_time = !options.fast && !screenshot;
    const uint64_t first_frame = engine.clock().frame_count();
    const auto keep_playing = [&] {
        return !interrupted && !engine.device().quit_requested() &&
               (options.seconds < 0 || engine.clock().unscaled_time() < options.seconds) &&
               (options.frames < 0 ||
                engine.clock().frame_count() - first_frame < uint64_t(options.frames));
    };
    // The simulation steps at its fixed frame time whatever the display does: the wall
    // clock only says how many steps are due before the next drawing.
    using WallClock = std::chrono::steady_clock;
    const auto wall_start = WallClock::now();
    const auto wall_seconds = [&] {
        return std::chrono::duration<double>(WallClock::now() - wall_start).count();
    };
    window::StepPacer pacer(engine.frame_time(), 5);
    uint64_t last_status_frame = 0;
    bool ended = false;
    while (!ended && keep_playing()) {
        int steps = 1;
        if (front) {
            if (!front->pump_events())
                break;  // the window closed: saved and ended as after Ctrl-C
            if (real_time)
                steps = pacer.steps_due(wall_seconds());
        }
        for (int step = 0; step < steps && keep_playing(); ++step) {
            if (pilot) {
                pilot->tick();
                if (pilot->finished()) {
                    ended = true;
                    break;
                }
            }
            if (front)
                front->before_step();
            engine.step_frame();
            if (front)
                front->after_step();
            uint64_t f = engine.clock().frame_count();
            // A terminal's line is rewritten in place a few times a second; a log gets a
            // line a second.
            if (f - last_status_frame >= (tty ? 15u : 60u)) {
                last_status_frame = f;
                show_status();
            }
        }
        if (front && !screenshot)
            front->present();
        if (real_time) {
            const double next =
                front ? pacer.next_due()
                      : double(engine.clock().frame_count() - first_frame) * engine.frame_time();
            std::this_thread::sleep_until(wall_start +
                                          std::chrono::duration_cast<WallClock::duration>(
                                              std::chrono::duration<double>(next)));
        }
    }
    int exit_code = kPlayEnded;
    if (screenshot) {
        if (front->screenshot(options.window.screenshot, error)) {
            fmt::print(stderr, "vexo: screenshot written to {}\n", options.window.screenshot);
        } else {
            fmt::print(stderr, "vexo: {}\n", error);
            exit_code = kPlayCannotStart;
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
    const AdReportData report = AdReport::snapshot();
    fmt::print("\nAds\n{}", options.ads_report ? report.table() : report.format_table());
    if (report_file.is_open()) {
        error = write_ad_report_json(options.ads_report_json, report_file, report);
        if (!error.empty())
            fmt::print(stderr, "vexo: {}\n", error);
    }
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
    return exit_code;
}

}  // namespace vexo
