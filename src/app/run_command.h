#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexo {

struct RunOptions {
    std::string scene;    // name or build index; empty: build index 0, unless a script runs
    double seconds = -1;  // < 0: not given
    int64_t frames = -1;  // < 0: not given
    std::string script;
    std::string save = ":memory:";
    uint64_t seed = 1;
    std::string log_path;                      // empty: the debug log goes to stdout
    std::string scenes_dir;                    // empty: the data folder's scenes/
    std::optional<std::string> settings_path;  // unset: the data folder's; empty: none
    std::string analytics_path;                // analytics events as JSON lines
    bool analytics_on = false;
    std::string ads_plan;         // the ad network's fill plan (JSON)
    bool ads_report = false;      // print the ad report at the end
    std::string ads_report_json;  // not empty: write the ad report as JSON to this file
    std::string screenshot;       // the final frame, drawn in a hidden window, to this PNG
};

// Exit codes of `vexo run`.
inline constexpr int kRunPassed = 0;
inline constexpr int kRunExpectationFailed = 1;
inline constexpr int kRunBadScript = 2;  // also a run that cannot start (bad files, options)

// `vexo run`: headless at 1/60 s a frame. Loads the scene (the scene's first frame runs),
// then the script, then `frames` or `seconds` more. Without a script, frames or seconds,
// the run is that first frame of build index 0: a check that the game starts. Faults go
// to stderr as FILE:LINE lines. With a screenshot, the final frame is drawn last; a
// screenshot that cannot be drawn or written is kRunBadScript.
int run_command(const RunOptions& options);

}  // namespace vexo
