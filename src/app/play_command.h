#pragma once

#include <cstdint>
#include <string>

namespace vexo {

struct PlayOptions {
    double seconds = -1;  // < 0: until the game quits or the player interrupts
    std::string save;     // empty: the default save file
    uint64_t seed = 0;    // 0: a fresh seed each run
    std::string log_path;
    bool fast = false;
    std::string scenes_dir = "scenes";
    std::string settings_path = "config/settings.json";
};

// `vexo play`: the built-in game from its first scene, with a live status line.
int play_command(const PlayOptions& options);

}  // namespace vexo
