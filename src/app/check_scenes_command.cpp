#include "app/check_scenes_command.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/game_types.h"
#include "platform/scene_data/scene_directory.h"

namespace vexo {

int check_scenes_command(const std::string& scenes_dir) {
    if (!std::filesystem::is_directory(scenes_dir)) {
        fmt::print(stderr, "vexo: {} is not a folder of scene files\n", scenes_dir);
        return 2;
    }
    register_all_types();
    SceneCheckReport report = check_scene_directory(scenes_dir);
    for (const std::string& fault : report.faults)
        fmt::print(stderr, "{}\n", fault);
    if (!report.ok()) {
        fmt::print(stderr, "{} fault(s) in {} scene(s) of {}\n", report.faults.size(),
                   report.scenes_checked, scenes_dir);
        return 1;
    }
    fmt::print("{} scene(s) of {} are valid\n", report.scenes_checked, scenes_dir);
    return 0;
}

}  // namespace vexo
