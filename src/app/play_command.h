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
    int level = -1;         // >= 0: saved as the level to play, and open in the save
    int mode = -1;          // >= 0: saved as the chosen mode (which opens modes up to it)
    bool autopilot = true;  // the bot plays; without it nobody presses anything
    int levels = 0;         // > 0: stop once this many levels have ended
    std::string record;     // not empty: write the session as a scenario script here
};

// `vexo play`: the game from its start-up scene, with a live status line, played by the
// autopilot; ends with the run's summary and the ad report.
int play_command(const PlayOptions& options);

}  // namespace vexo
