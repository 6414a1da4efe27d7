#include "app/host.h"

#include <fmt/format.h>

#include "ads/mediation/analytics_switch.h"
#include "ads/mediation/register_ads_mediation_types.h"
#include "app/game_types.h"
#include "app/save_check.h"
#include "app/settings_file.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/scene_data/json_scene_source.h"
#include "platform/scene_data/scene_directory.h"

namespace vexo {

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() = default;

std::unique_ptr<Host> Host::create(const HostOptions& options, std::string& error) {
    error.clear();
    register_all_types();

    std::unique_ptr<Host> host(new Host(options));
    EngineOptions engine_options;
    engine_options.seed = options.seed;
    host->engine_ = std::make_unique<Engine>(engine_options);
    Engine& engine = *host->engine_;

    if (!options.settings_path.empty()) {
        error = load_settings(options.settings_path, engine.settings());
        if (!error.empty())
            return nullptr;
    }
    // A store build ships with the debug log switched off.
    engine.log().set_enabled(!engine.settings().get_bool("store_build"));
    // The ad state is process-wide: every run starts from its values at start.
    reset_ad_state_for_tests();
    // Process-wide, so every run sets it afresh.
    AdmobAdsManagerFlags::Check_Firebase =
        options.analytics_on || engine.settings().get_bool("analytics_on");
    if (!options.analytics_path.empty() &&
        !engine.service<Analytics>().write_to_file(options.analytics_path)) {
        error =
            fmt::format("{}: cannot open the analytics file for writing", options.analytics_path);
        return nullptr;
    }

    if (!options.ads_plan_path.empty()) {
        std::optional<ads::FillPlan> plan =
            ads::FillPlan::from_json_file(options.ads_plan_path, error);
        if (!plan)
            return nullptr;
        engine.service<ads::MobileAds>().plan() = std::move(*plan);
    }

    std::vector<std::string> build_list = read_build_list(options.scenes_dir, error);
    if (!error.empty())
        return nullptr;
    engine.scenes().set_build_list(std::move(build_list));
    host->scene_source_ = std::make_unique<JsonSceneSource>(options.scenes_dir);
    engine.scenes().set_source(host->scene_source_.get());

    DebugLog& log = engine.log();
    if (!options.log_path.empty()) {
        if (!log.add_file_sink(options.log_path)) {
            error = fmt::format("{}: cannot open the log file for writing", options.log_path);
            return nullptr;
        }
    } else if (options.log_to_stdout) {
        log.add_stdout_sink();
    }
    if (options.keep_log_in_memory)
        log.add_memory_sink();

    // Last, so that a run refused for bad options leaves no new save file behind.
    // A save that cannot be kept ends the run before it starts, rather than letting the
    // player's progress vanish with the process.
    error = unusable_save(options.save_path, true);
    if (!error.empty())
        return nullptr;
    // What opening tells is held until it is clear whether the save can be used at all;
    // what the store tells later (failed writes) goes out as it happens.
    struct Telling {
        bool opening = true;
        std::vector<std::string> lines;
    };
    auto telling = std::make_shared<Telling>();
    engine.set_store(KeyValueStore::open(options.save_path, [telling](const std::string& line) {
        if (telling->opening)
            telling->lines.push_back(line);
        else
            fmt::print(stderr, "vexo: {}\n", line);
    }));
    telling->opening = false;
    const std::vector<std::string>& told = telling->lines;
    if (options.save_path != ":memory:" && !engine.store().persistent()) {
        std::string why = told.empty() ? "save: cannot use " + options.save_path : told.front();
        if (const std::string kept = "; progress is kept in memory only"; why.ends_with(kept))
            why.resize(why.size() - kept.size());
        error =
            fmt::format("{}; give --save another file, or --save :memory: to keep nothing", why);
        return nullptr;
    }
    // A save moved aside for a fresh one is told, and play goes on.
    for (const std::string& line : told)
        fmt::print(stderr, "vexo: {}\n", line);
    return host;
}

}  // namespace vexo
