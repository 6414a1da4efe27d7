#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexo {

struct CheckScenesOptions {
    std::string scenes_dir;  // empty: the data folder's scenes/
    bool json = false;       // the report as JSON on stdout
};

// `vexo check-scenes [DIR]`: every fault of every scene file, exit code 1 if any, 2 when
// there is no folder to check.
int check_scenes_command(const CheckScenesOptions& options);

// The report for QA tools: {"folder", "ok", "files": [{"file", "ok", "faults": [{"file",
// "path", "reason"}]}]}, one entry per file checked (the build list first), from the
// checker's "FILE: PATH: reason" lines; a fault of a whole file has a null path.
nlohmann::ordered_json scene_report_json(const std::string& scenes_dir,
                                         const std::vector<std::string>& files,
                                         const std::vector<std::string>& faults);

}  // namespace vexo
