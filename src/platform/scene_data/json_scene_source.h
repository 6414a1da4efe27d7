#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_manager.h"
#include "platform/engine/value.h"
#include "platform/scene_data/json_file.h"
#include "platform/scene_data/scene_plan.h"

namespace vexo {

class Engine;

// Builds scenes from `<directory>/<SceneName>.json` (docs/scene-format.md). Every fault
// in a file is reported, one "FILE: JSON-POINTER: reason" line each; a scene with any
// fault leaves nothing behind in the world.
class JsonSceneSource : public SceneSource {
  public:
    explicit JsonSceneSource(std::string directory) : directory_(std::move(directory)) {}

    std::string build(Engine& engine, const std::string& scene_name) override;
    // The same, as separate lines; empty on success.
    std::vector<std::string> build_lines(Engine& engine, const std::string& scene_name);

    // Sets `field` ("speed", or "waypoints[2]" for one item of a list field) on every
    // component of `type_name` or a type derived from it, in the scene objects and the
    // templates, after the file's own values and before any hook. Applies to the next
    // build only, whether that build succeeds or not; a bad override fails the load.
    void add_override(std::string type_name, std::string field, Value value);

    const std::string& directory() const { return directory_; }
    std::string scene_path(const std::string& scene_name) const;

    struct Override {
        std::string type_name;
        std::string field;
        Value value;
    };

  private:
    struct ParsedFile {
        scene_json::Json doc;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        std::unique_ptr<ScenePlan> plan;  // once the document has built without a fault
    };
    // The document of the scene file at `path`, parsed once per run; null with the faults
    // reported. `file` is where it is kept, or null for a document that is not kept.
    const scene_json::Json* parsed(const std::string& path, scene_json::FaultList& faults,
                                   ParsedFile*& file);

    std::string directory_;
    std::vector<Override> overrides_;
    std::map<std::string, ParsedFile> parsed_;  // by path
    scene_json::Json scratch_doc_;              // a file that could not be dated
};

}  // namespace vexo
