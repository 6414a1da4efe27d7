#pragma once

#include <string>

namespace vexo {

class Settings;

// Reads the settings file at `path` (one flat JSON object of texts and true/false) into
// `settings`. Returns "" or the faults, one "FILE: PATH: reason" line each.
std::string load_settings(const std::string& path, Settings& settings);

}  // namespace vexo
