#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/scenario/commands.h"
#include "app/scenario/script.h"

namespace vexo {
class Analytics;
class Engine;
}  // namespace vexo

namespace vexo::scenario {

// What a scenario run acts on besides the engine.
struct Environment {
    Engine* engine = nullptr;
    // Queues a scene-data override for the next loaded scene (`field` is NAME or NAME[I]);
    // empty when the run has no scene data source.
    std::function<void(const std::string& type, const std::string& field, const Value& value)>
        add_override;
    // The analytics SDK, whose events `expect analytics` reads; null in a build without one.
    const Analytics* analytics = nullptr;
    // The plan file that `ads plan play` reads: the one `vexo play` plays with.
    std::string play_ads_plan = {};
};

// Runs script commands against an engine. Keeps what expectations carry from one to the
// next: where the previous matched log line and analytics event were.
class Runner {
  public:
    explicit Runner(Environment environment);

    struct Result {
        Outcome outcome;
        const Command* command = nullptr;  // the command that failed or could not run
    };
    // Runs the commands in order and stops at the first that fails or cannot run.
    Result run(const Script& script);
    Outcome execute(const Command& command);

    // ---- For command handlers ----
    Engine& engine() { return *environment_.engine; }
    const Environment& environment() const { return environment_; }
    void advance_frames(uint64_t frames);
    uint64_t frames_for_seconds(double seconds) const;
    // Loads at once and runs the scene's first frame.
    std::string load_scene(const SceneArg& scene);
    // The log as text lines ("[error] " marks error lines), kept up to date.
    const std::vector<std::string>& log_lines();
    size_t log_start = 0;        // first log line a log expectation looks at
    size_t analytics_start = 0;  // first event an analytics expectation looks at
    size_t url_start = 0;        // first opened address an address expectation looks at
    // The `override` lines since the last scene load, which `add` applies to what it adds.
    struct Override {
        std::string type;
        FieldName field;
        Value value;
    };
    std::vector<Override> overrides;

  private:
    Environment environment_;
    std::vector<std::string> log_lines_;
};

// "FILE:LINE: " for messages about a script line.
std::string location(const Script& script, size_t line);

}  // namespace vexo::scenario
