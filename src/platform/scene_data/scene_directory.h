#pragma once

#include <string>
#include <vector>

namespace vexo {

// The build list in `<dir>/build.json`: {"scenes": ["Startup", "MainMenu"]}, the index of
// a name being its position. On any fault `error` gets one "FILE: JSON-POINTER: reason"
// line per fault (joined by newlines) and the result is empty; otherwise `error` is
// cleared.
std::vector<std::string> read_build_list(const std::string& dir, std::string& error);

struct SceneCheckReport {
    std::vector<std::string> faults;  // one line each, as the loader reports them
    int scenes_checked = 0;

    bool ok() const { return faults.empty(); }
};

// Checks the build list and every scene file (`*.json` but build.json) in `dir`, each
// built in a scratch engine of its own and never brought to life, so no game code runs.
SceneCheckReport check_scene_directory(const std::string& dir);

}  // namespace vexo
