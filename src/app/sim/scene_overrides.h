#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene_manager.h"
#include "platform/engine/value.h"

namespace vexo {
class JsonSceneSource;
struct HostOptions;
}  // namespace vexo

namespace vexo::sim {

// A change to the game's data for a whole run: FIELD (or FIELD[I]) of every TYPE
// component, in every scene the run loads.
struct SceneOverride {
    std::string type;
    std::string field;
    Value value;
    std::string as_written;  // "TYPE.FIELD VALUE", for messages and the run's record
};

// "" and `out` filled, or what is wrong with the words `--override TYPE.FIELD VALUE`.
std::string parse_override(const std::string& type_field, const std::string& value,
                           SceneOverride& out);

// Builds every scene of the build list once with the overrides, in a throwaway game:
// "" when each applies, else the first fault (the file, the override and the reason).
std::string check_overrides(const HostOptions& options,
                            const std::vector<SceneOverride>& overrides);

// A scene source that applies the overrides to each scene it builds, not only the next.
class OverridingSceneSource : public SceneSource {
  public:
    OverridingSceneSource(JsonSceneSource& inner, std::vector<SceneOverride> overrides)
        : inner_(inner), overrides_(std::move(overrides)) {}
    std::string build(Engine& engine, const std::string& scene_name) override;

  private:
    JsonSceneSource& inner_;
    std::vector<SceneOverride> overrides_;
};

}  // namespace vexo::sim
