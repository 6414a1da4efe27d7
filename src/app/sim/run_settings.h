#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "app/sim/profile.h"
#include "app/sim/scene_overrides.h"
#include "platform/ads_sdk/fill_plan.h"

namespace vexo::sim {

// What a simulated run is, as the command line gave it: the same settings give the same
// results, however the players are spread over processes and machines.
struct RunSettings {
    int64_t players = 0;
    uint64_t seed = 1;
    int levels = 0;      // > 0: each player's run ends once this many levels have ended
    double minutes = 0;  // > 0: ... or after this many minutes of game time
    SkillMix skill = SkillMix::Mixed;
    AttitudeMix attitude = AttitudeMix::Mixed;
    std::string ads_plan;  // a fill plan file; empty: the plan `vexo play` uses
    std::vector<std::pair<std::string, std::string>> overrides;  // TYPE.FIELD, VALUE
    std::string scenes_dir;
    std::string settings_path;

    nlohmann::ordered_json to_json() const;
    // "" and `out` filled, or what is wrong.
    static std::string from_json(const nlohmann::json& json, RunSettings& out);
    bool operator==(const RunSettings&) const = default;
};

// The settings checked and made ready for play: the plan read, the overrides applied
// once to every scene. Made before any player runs, so bad input is told at once.
struct PreparedRun {
    RunSettings settings;
    HostOptions host;
    std::optional<ads::FillPlan> plan;
    std::vector<SceneOverride> overrides;
};

// "" and `out` filled, or one line naming the fault.
std::string prepare_run(const RunSettings& settings, PreparedRun& out);

}  // namespace vexo::sim
