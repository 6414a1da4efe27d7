#pragma once

#include <string>

namespace vexo {

// `vexo check-scenes [DIR]`: every fault of every scene file, exit code 1 if any.
int check_scenes_command(const std::string& scenes_dir);

}  // namespace vexo
