/*
 * Parses overrides from the command line, tries them on every scene in a host of its own, and
 * applies them to the scenes of a run. Parsing checks the form of the words; faults in applying
 * them show up only when check_overrides builds the scenes. Both it and OverridingSceneSource add
 * the overrides again before each build, because the JSON source applies them only to the next
 * one.
 */
#include "app/sim/scene_overrides.h"

#include <fmt/format.h>

#include "app/host.h"
#include "app/scenario/script.h"
#include "platform/engine/engine.h"
#include "platform/scene_data/json_scene_source.h"

namespace vexo::sim {

std::string parse_override(const std::string& type_field, const std::string& value,
                           SceneOverride& out) {
    const std::string written = type_field + " " + value;
    // The first dot splits the text, so A.b.c is type A and field b.c. A dot at either end would
    // leave one side empty.
    const size_t dot = type_field.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == type_field.size())
        return fmt::format("--override {}: \"{}\" is not TYPE.FIELD", written, type_field);
    std::vector<scenario::Token> tokens;
    std::string error = scenario::tokenize(value, tokens);
    // Later steps run only while `error` is empty, so tokens.front() below is reached with exactly
    // one token.
    if (error.empty() && tokens.size() != 1)
        error = "give one value (quote a text with spaces)";
    scenario::ValueArg parsed;
    if (error.empty())
        error = scenario::parse_value(tokens.front(), parsed);
    if (error.empty() && parsed.object)
        error = "an override's value cannot be a scene object";
    if (!error.empty())
        return fmt::format("--override {}: {}", written, error);
    out = {type_field.substr(0, dot), type_field.substr(dot + 1), parsed.value, written};
    return {};
}

std::string check_overrides(const HostOptions& options,
                            const std::vector<SceneOverride>& overrides) {
    if (overrides.empty())
        return {};
    std::string error;
    auto host = Host::create(options, error);
    if (!host)
        return error;
    for (const std::string& scene : host->engine().scenes().build_list()) {
        for (const SceneOverride& o : overrides)
            host->scene_source().add_override(o.type, o.field, o.value);
        const std::vector<std::string> faults =
            host->scene_source().build_lines(host->engine(), scene);
        if (!faults.empty())
            return faults.front();
        // Empties the world so that the next scene is not built on top of this one.
        host->engine().world().unload_everything();
    }
    return {};
}

std::string OverridingSceneSource::build(Engine& engine, const std::string& scene_name) {
    for (const SceneOverride& o : overrides_)
        inner_.add_override(o.type, o.field, o.value);
    return inner_.build(engine, scene_name);
}

}  // namespace vexo::sim
