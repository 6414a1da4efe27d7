#include "app/play_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <thread>

#include "ads/mediation/ad_report.h"
#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "app/play_script.h"
#include "app/scenario/session_recorder.h"
#include "gameplay/game_manager.h"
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
    if (options.mode >= 0)
        keys::Mod_no.write(store, options.mode);
    if (options.level >= 0) {
        const int mode = keys::Mod_no.read(store);
        keys::level_No.write(store, options.level);
        if (keys::unlockedlevels.read(store, mode) < options.level)
            keys::unlockedlevels.write(store, mode, options.level);
    }
}

volatile std::sig_atomic_t interrupted = 0;
void on_interrupt(int) {
    interrupted = 1;
}

const char* form_name(const Game_Manager& game) {
    if (game.is_Vxo)
        return "robot";
    if (game.is_Car)
        return "car";
    if (game.is_Flying_Car)
        return "flying vehicle";
    if (game.is_Tank)
        return "tank";
    if (game.is_Dino)
        return "crane";
    if (game.is_Helicopter)
        return "helicopter";
    return "-";
}

std::string status_line(Engine& engine) {
    std::string line = fmt::format("Vexo | {} | {:.1f} s", engine.scenes().active_scene_name(),
                                   engine.clock().time());
    Game_Manager* game = Game_Manager::instance.get();
    if (!game || !game->is_active_and_enabled())
        return line;
    int level = game->current_level();
    int required =
        size_t(level) < game->RequireScore.size() ? game->RequireScore[size_t(level)] : 0;
    return line + fmt::format(" | level {} | score {}/{} | health {:g}/{:g} | coins {} | {}",
                              level + 1, game->S_Counter, required, std::max(game->HP, 0.0f),
                              game->max_hp(), game->coins, form_name(*game));
}
}  // namespace

int play_command(const PlayOptions& options) {
    HostOptions host_options;
    host_options.scenes_dir = options.scenes_dir;
    host_options.settings_path = options.settings_path;
    host_options.save_path = options.save.empty() ? default_save_path() : options.save;
    // The wall clock only seeds a casual run; everything after is deterministic.
    host_options.seed = options.seed != 0 ? options.seed : std::random_device{}();
    host_options.log_path = options.log_path;
    host_options.log_to_stdout = false;
    std::string error;
    auto host = Host::create(host_options, error);
    if (!host) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
    }
    Engine& engine = host->engine();
    preset_save(engine.store(), options);
    std::unique_ptr<scenario::SessionRecorder> recorder;
    if (!options.record.empty()) {
        recorder = scenario::SessionRecorder::open(options.record, engine, error);
        if (!recorder) {
            fmt::print(stderr, "vexo: {}\n", error);
            return 1;
        }
        recorder->write_setup();
    }
    error = start_up(engine);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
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
        if (f - last_status_frame >= (tty ? 15u : 60u)) {
            last_status_frame = f;
            if (tty)
                fmt::print("\r{:<78}", status_line(engine));
            else
                fmt::print("{}\n", status_line(engine));
            std::fflush(stdout);
        }
        if (!options.fast) {
            next_frame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next_frame);
        }
    }
    if (tty)
        fmt::print("\n");
    fmt::print("{}\n", status_line(engine));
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
    // Leaving the scene saves what a player leaving the game saves (the level's coins);
    // then every write is on disk.
    engine.world().unload_everything();
    engine.store().flush();
    return 0;
}

}  // namespace vexo
