/*
 * Walks a script and hands each command to the handler its table entry points to, ending the run
 * at the first outcome that is not Ok. Handlers get the Runner itself and use it to reach the
 * engine, load scenes and step frames. The log copy, the start positions and the pending overrides
 * live in the Runner, so they carry over from one command to the next.
 */
#include "app/scenario/runner.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/engine.h"

namespace vexo::scenario {

Runner::Runner(Environment environment) : environment_(std::move(environment)) {}

// A failing result points into `script`, so the script must outlive it.
Runner::Result Runner::run(const Script& script) {
    for (const Command& command : script.commands) {
        Outcome outcome = execute(command);
        if (outcome.status != Outcome::Status::Ok)
            return {std::move(outcome), &command};
    }
    return {};
}

Outcome Runner::execute(const Command& command) {
    return command.info->handler(*this, command);
}

void Runner::advance_frames(uint64_t frames) {
    engine().run_frames(frames);
}

uint64_t Runner::frames_for_seconds(double seconds) const {
    // Rounds to the nearest frame: 0.5 seconds at a frame time of 0.02 gives 25, where cutting off
    // the quotient could lose one.
    return uint64_t(std::llround(seconds / environment_.engine->frame_time()));
}

std::string Runner::load_scene(const SceneArg& scene) {
    SceneManager& scenes = engine().scenes();
    std::string name = scene.name;
    if (scene.index) {
        const auto& list = scenes.build_list();
        if (*scene.index >= list.size())
            return fmt::format("there is no scene number {}: the build list has {}", *scene.index,
                               list.size());
        name = list[*scene.index];
    }
    // The scene takes the pending overrides, whether it loads or not.
    overrides.clear();
    std::string error = scenes.load_now(name);
    if (!error.empty())
        return error;
    engine().step_frame();
    return {};
}

const std::vector<std::string>& Runner::log_lines() {
    const auto& lines = engine().log().lines();
    // The memory sink only ever grows during a run; cleared memory starts the copy over.
    if (lines.size() < log_lines_.size()) {
        log_lines_.clear();
        // The old start counted lines that are gone.
        log_start = 0;
    }
    // Formats only the lines added since the last call.
    for (size_t i = log_lines_.size(); i < lines.size(); ++i)
        log_lines_.push_back(DebugLog::format(lines[i]));
    return log_lines_;
}

std::string location(const Script& script, size_t line) {
    return line ? fmt::format("{}:{}: ", script.file, line) : fmt::format("{}: ", script.file);
}

}  // namespace vexo::scenario
