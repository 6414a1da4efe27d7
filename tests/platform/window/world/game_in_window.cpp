/*
 * Loads a scene of the game for the window tests, with the caller's seed and without logging to
 * standard output.
 */
#include "game_in_window.h"

#include "app/game_in_scene.h"

namespace vexo::window::testing {

std::unique_ptr<Host> game_in_scene(const std::string& scene, int level, uint64_t seed,
                                    std::string& error) {
    HostOptions options;
    options.log_to_stdout = false;
    options.seed = seed;
    return vexo::game_in_scene(options, scene, level, error);
}

}  // namespace vexo::window::testing
