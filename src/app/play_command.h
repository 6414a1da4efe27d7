#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/window_play.h"

namespace vexo {

struct PlayOptions {
    double seconds = -1;  // < 0: until the game quits or the player interrupts
    std::string save;     // empty: the default save file
    uint64_t seed = 0;    // 0: a fresh seed each run
    std::string log_path;
    bool fast = false;
    std::string scenes_dir;                    // empty: the data folder's scenes/
    std::optional<std::string> settings_path;  // unset: the data folder's; empty: none
    std::optional<int> level;  // saved as the level to play (1: the first), open in the save
    std::optional<int> mode;   // saved as the chosen mode (which opens the modes up to it)
    // The bot plays through the player's inputs; unset: headless it does, in a window the
    // person at it plays.
    std::optional<bool> autopilot;
    int64_t frames = -1;          // >= 0: stop after this many frames
    int levels = 0;               // > 0: stop once this many levels have ended
    std::string summary_json;     // the summary and the ad report as JSON, to this file
    std::string ads_plan;         // empty: the strong example network of the data folder
    bool ads_report = false;      // the full ad report, per tier, instead of per format
    std::string ads_report_json;  // not empty: write the ad report as JSON to this file
    std::string record;           // not empty: write the session as a scenario script here
    // Either set: the autopilot plays the simulated player that `vexo sim` draws from the
    // seed with these mixes ("mixed" when only the other is given).
    std::optional<std::string> skill;
    std::optional<std::string> ad_attitude;
    WindowRequest window;
};

// Exit codes of `vexo play`.
inline constexpr int kPlayEnded = 0;
inline constexpr int kPlayCannotStart = 1;  // a bad file or save
inline constexpr int kPlayBadArguments = 2;

// `vexo play`: the game from its start-up scene, in a window where a person plays it or
// headless with a live status line where the autopilot plays; ends with the run's summary
// and the ad report.
int play_command(const PlayOptions& options);

}  // namespace vexo
