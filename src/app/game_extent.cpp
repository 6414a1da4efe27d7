#include "app/game_extent.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/scene_data/json_file.h"
#include "platform/scene_data/scene_directory.h"

namespace vexo {

namespace {

using scene_json::Json;

// The length of the list field `field` of the first component of type `type` anywhere in
// the scene; walked with a stack of its own, as scene files may nest deeply.
std::optional<int> list_length(const Json& scene, const char* type, const char* field) {
    std::vector<const Json*> pending{&scene};
    while (!pending.empty()) {
        const Json& value = *pending.back();
        pending.pop_back();
        if (value.is_object()) {
            auto kind = value.find("type");
            auto fields = value.find("fields");
            if (kind != value.end() && *kind == type && fields != value.end() &&
                fields->is_object()) {
                auto list = fields->find(field);
                if (list != fields->end() && list->is_array())
                    return int(list->size());
            }
        }
        if (value.is_structured()) {
            // Reversed, so that the walk meets the file's objects in their order.
            for (auto it = value.rbegin(); it != value.rend(); ++it)
                pending.push_back(&*it);
        }
    }
    return std::nullopt;
}

}  // namespace

GameExtent read_game_extent(const std::string& scenes_dir, std::string& error) {
    GameExtent extent;
    std::vector<std::string> scenes = read_build_list(scenes_dir, error);
    if (!error.empty())
        return extent;
    std::optional<int> level_buttons, required_scores, mode_buttons;
    for (const std::string& name : scenes) {
        const std::string file = (std::filesystem::path(scenes_dir) / (name + ".json")).string();
        scene_json::FaultList faults(file);
        Json scene;
        if (!scene_json::read_json_file(file, scene, faults)) {
            error = faults.lines().front();
            return extent;
        }
        if (!level_buttons)
            level_buttons = list_length(scene, "myLevel", "levels");
        if (!required_scores)
            required_scores = list_length(scene, "Game_Manager", "RequireScore");
        if (!mode_buttons)
            mode_buttons = list_length(scene, "Mode_Sel", "Modes");
    }
    extent.levels = level_buttons.value_or(0);
    if (required_scores)
        extent.levels = std::min(extent.levels, *required_scores);
    extent.modes = mode_buttons.value_or(0);
    return extent;
}

}  // namespace vexo
