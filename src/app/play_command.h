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
    int level = -1;  // >= 0: play this level (saved as the level to play)
    int mode = -1;   // >= 0: play this mode (saved as the chosen mode)
};

// `vexo play`: the game at the saved level and mode, with a live status line.
int play_command(const PlayOptions& options);

}  // namespace vexo
