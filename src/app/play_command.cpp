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
#include "ads/mediation/admob_ads_manager.h"
#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {

namespace {

// Play's ad network fills most requests after a short latency; the low tiers always fill,
// so every waterfall ends in an ad and the reward placements pay.
ads::FillPlan play_plan(const AdmobAdsManager* manager) {
    std::vector<std::string> low_units;
    if (manager) {
        const AdmobId& ids = manager->ADMOB_ID;
        low_units = {
            ids.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, ids.ADMOB_VIDEO_AD_ID_LOW_ECPM,
            ids.ADMOB_BANNER_AD_ID_LOW__ECPM,     ids.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM,
            ids.ADMOB_REWARDED_AD_ID_Low_ECPM,    ids.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM,
            ids.ADMOB_APPOPEN_AD_ID_LOW_ECPM};
    }
    return ads::FillPlan::for_play(low_units);
}

// Play begins where a phone's start begins: build index 0, the start-up scene, whose ad
// manager lives through the whole run. The ad network's plan follows the ad units the
// manager chose when it was created, before the first frame.
std::string start_up(Engine& engine) {
    const auto& build_list = engine.scenes().build_list();
    if (build_list.empty())
        return "the build list names no scene to start with";
    std::string error = engine.scenes().load_now(build_list.front());
    if (!error.empty())
        return error;
    engine.service<ads::MobileAds>().plan() = play_plan(AdmobAdsManager::Instance.get());
    return {};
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
    error = start_up(engine);
    if (!error.empty()) {
        fmt::print(stderr, "vexo: {}\n", error);
        return 1;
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
    fmt::print("\nAds\n{}", AdReport::table());
    // Leaving the scene saves what a player leaving the game saves (the level's coins);
    // then every write is on disk.
    engine.world().unload_everything();
    engine.store().flush();
    return 0;
}

}  // namespace vexo
