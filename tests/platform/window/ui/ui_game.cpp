/*
 * Loads a scene for the UI tests without logging to standard output, and looks up objects by path.
 */
#include "ui_game.h"

#include <gtest/gtest.h>

#include "app/game_in_scene.h"

namespace vexo::window::ui::testing {

std::unique_ptr<Host> game_in_scene(const std::string& scene, int level, std::string& error) {
    HostOptions options;
    options.log_to_stdout = false;
    return vexo::game_in_scene(options, scene, level, error);
}

GameObject& object_at(Engine& engine, const std::string& path) {
    GameObject* object = engine.world().find_path(path);
    // EXPECT only records the failure and carries on; the throw below is what keeps a null pointer
    // from being dereferenced.
    EXPECT_NE(object, nullptr) << path;
    if (!object)
        throw std::runtime_error("no object at " + path);
    return *object;
}

}  // namespace vexo::window::ui::testing
