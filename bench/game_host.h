#pragma once

// The game as `vexo play` runs it, for the benchmarks that measure real scenes.

#include <memory>
#include <string>

#include "app/game_in_scene.h"
#include "platform/engine/engine.h"

namespace vexo::bench {

// A host on the repository's scenes and settings with the start-up scene run and the
// gameplay scene loaded at `level` (past the first level, play starts without the
// intro); null, with `error` set, when that fails.
inline std::unique_ptr<Host> game_host_in_play(int level, uint64_t seed, std::string& error) {
    HostOptions options;
    options.scenes_dir = VEXO_SOURCE_DIR "/scenes";
    options.settings_path = VEXO_SOURCE_DIR "/config/settings.json";
    options.log_to_stdout = false;
    options.seed = seed;
    return game_in_scene(options, "GamePlay", level, error);
}

}  // namespace vexo::bench
