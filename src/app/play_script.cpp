/*
 * Turns the fixed parts of a play session into scenario script lines and runs such lines against
 * an engine. The start commands are built from the engine's build list, so that list must be set
 * first; run_commands then parses and executes them in order, stopping at the first fault. The
 * closing expectations are read back from the store and the live world, so they have to be taken
 * before the world is unloaded.
 */
#include "app/play_script.h"

#include <fmt/format.h>

#include "app/data_dir.h"
#include "app/scenario/runner.h"
#include "app/scenario/script_writing.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo {

std::vector<std::string> play_start_commands(Engine& engine, const std::string& ads_plan) {
    const auto& build_list = engine.scenes().build_list();
    if (build_list.empty())
        return {};
    return {"scene " + scenario::scene_word(build_list.front()),
            ads_plan.empty() ? "ads plan play" : "ads plan " + scenario::quoted(ads_plan)};
}

std::string play_ads_plan_path() {
    std::string error;
    return data_path("config/ads/strong.json", error);
}

std::string run_commands(Engine& engine, const std::vector<std::string>& lines) {
    // An empty list is how play_start_commands reports an empty build list, hence the wording of
    // this message.
    if (lines.empty())
        return "the build list names no scene to start with";
    scenario::Environment environment;
    environment.engine = &engine;
    environment.play_ads_plan = play_ads_plan_path();
    // One runner serves the whole list, so lines are executed by the same object in the order
    // given.
    scenario::Runner runner(std::move(environment));
    for (const std::string& line : lines) {
        scenario::Script script;
        if (auto errors = scenario::parse_script(line, script); !errors.empty())
            return fmt::format("{}: {}", line, errors.front().message);
        for (const scenario::Command& command : script.commands) {
            // Commands before a failing one have already acted on the engine; nothing is rolled
            // back.
            scenario::Outcome outcome = runner.execute(command);
            if (outcome.status != scenario::Outcome::Status::Ok)
                return outcome.message;
        }
    }
    return {};
}

std::vector<std::string> play_end_expectations(Engine& engine) {
    std::vector<std::string> lines;
    const KeyValueStore& store = engine.store();
    // A key that was never saved gets no line, rather than an expectation of its default value.
    for (const SavedKey& key : {keys::level_No, keys::tt_coin})
        if (store.has_key(key.name))
            lines.push_back(fmt::format("expect int {} {}", key.name, key.read(store)));
    // Scripts name the one Game_Manager by its type; a level has exactly one.
    const auto managers = engine.world().find_components(Game_Manager::static_type(), true);
    // With no Game_Manager, or with several, the score and coin lines are left out and only the
    // saved keys are expected.
    if (managers.size() == 1) {
        const auto& game = static_cast<const Game_Manager&>(*managers.front());
        lines.push_back(fmt::format("expect field Game_Manager.S_Counter {}", game.S_Counter));
        lines.push_back(fmt::format("expect field Game_Manager.coins {}", game.coins));
    }
    return lines;
}

}  // namespace vexo
