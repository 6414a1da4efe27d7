#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vexo {

class Engine;
class JsonSceneSource;

struct HostOptions {
    std::string scenes_dir = "scenes";
    std::string settings_path = "config/settings.json";  // empty: no settings file
    std::string save_path = ":memory:";
    uint64_t seed = 1;
    std::string log_path;  // empty: stdout (when log_to_stdout)
    bool log_to_stdout = true;
    bool keep_log_in_memory = false;  // for reading the log back (scenario scripts)
    std::string analytics_path;       // empty: analytics events stay in memory
    bool analytics_on = false;        // the analytics switch; the setting "analytics_on" too
    std::string ads_plan_path;        // the ad network's fill plan (JSON); empty: the SDK's own
};

// An engine set up for a run of the game: every component type registered, the save
// opened, the build settings, the build list and the scene files in place, and the debug
// log going where the options say. Keeps all of it alive until the run is over.
class Host {
  public:
    // Null on failure, with `error` naming the file and what is wrong with it.
    static std::unique_ptr<Host> create(const HostOptions& options, std::string& error);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() { return *engine_; }
    JsonSceneSource& scene_source() { return *scene_source_; }
    const HostOptions& options() const { return options_; }

  private:
    explicit Host(HostOptions options);

    HostOptions options_;
    // Declared before the engine so that it outlives everything the engine tears down.
    std::unique_ptr<JsonSceneSource> scene_source_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace vexo
