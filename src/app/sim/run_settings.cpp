/*
 * Writes a run's settings as JSON, reads them back, and checks and expands them into what play
 * needs. from_json looks up the keys that to_json writes, so the two must change together.
 * prepare_run does its plain range checks first, then reads the ads plan, then parses the
 * overrides and tries them on the scenes. Both from_json and prepare_run fill a local object and
 * move it into the caller's `out` as their last step, so a failure leaves `out` as it was.
 */
#include "app/sim/run_settings.h"

#include <fmt/format.h>

namespace vexo::sim {

using Json = nlohmann::ordered_json;

Json RunSettings::to_json() const {
    // An array of [field, value] pairs keeps the order and any field named twice, which an object
    // would not. A run without overrides writes [].
    Json pairs = Json::array();
    for (const auto& [field, value] : overrides)
        pairs.push_back({field, value});
    return {{"players", players},       {"seed", seed},
            {"levels", levels},         {"minutes", minutes},
            {"skill", mix_name(skill)}, {"ad_attitude", mix_name(attitude)},
            {"ads_plan", ads_plan},     {"overrides", std::move(pairs)},
            {"scenes", scenes_dir},     {"settings", settings_path}};
}

std::string RunSettings::from_json(const nlohmann::json& json, RunSettings& out) {
    // at() throws on a missing key and get() on a wrong type, so the one catch below covers every
    // field.
    try {
        RunSettings s;
        s.players = json.at("players").get<int64_t>();
        s.seed = json.at("seed").get<uint64_t>();
        s.levels = json.at("levels").get<int>();
        s.minutes = json.at("minutes").get<double>();
        const auto skill = parse_skill_mix(json.at("skill").get<std::string>());
        const auto attitude = parse_attitude_mix(json.at("ad_attitude").get<std::string>());
        // An unknown mix name does not throw; it comes back as an empty optional and has to be
        // tested by hand.
        if (!skill || !attitude)
            return "unknown skill or ad attitude";
        s.skill = *skill;
        s.attitude = *attitude;
        s.ads_plan = json.at("ads_plan").get<std::string>();
        for (const auto& pair : json.at("overrides"))
            s.overrides.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
        s.scenes_dir = json.at("scenes").get<std::string>();
        s.settings_path = json.at("settings").get<std::string>();
        out = std::move(s);
    } catch (const nlohmann::json::exception& e) {
        return fmt::format("not the settings of a run ({})", e.what());
    }
    return {};
}

std::string prepare_run(const RunSettings& settings, PreparedRun& out) {
    if (settings.players < 1)
        return fmt::format("--players {}: give 1 or more players", settings.players);
    if (settings.levels < 0)
        return fmt::format("--levels {}: give 1 or more levels", settings.levels);
    if (settings.minutes < 0)
        return fmt::format("--minutes {}: give more than 0 minutes", settings.minutes);
    // Zero passed the checks above because it means no limit of that kind. One of the two must be
    // set, or nothing would say when a player stops.
    if (settings.levels == 0 && settings.minutes == 0)
        return "give --levels or --minutes: how long each player plays";
    PreparedRun run;
    run.settings = settings;
    run.host.scenes_dir = settings.scenes_dir;
    run.host.settings_path = settings.settings_path;
    run.host.save_path = ":memory:";
    run.host.log_to_stdout = false;
    if (!settings.ads_plan.empty()) {
        std::string error;
        run.plan = ads::FillPlan::from_json_file(settings.ads_plan, error);
        if (!run.plan)
            return fmt::format("--ads {}", error);
    }
    for (const auto& [field, value] : settings.overrides) {
        SceneOverride o;
        if (std::string error = parse_override(field, value, o); !error.empty())
            return error;
        run.overrides.push_back(std::move(o));
    }
    // Comes last because it builds the scenes, and it needs the host paths and the parsed
    // overrides from above.
    if (std::string error = check_overrides(run.host, run.overrides); !error.empty())
        return "--override: " + error;
    out = std::move(run);
    return {};
}

}  // namespace vexo::sim
