#pragma once

#include <string>

namespace vexo {

enum class PrefsAction { List, Get, Set, Reset };

struct PrefsOptions {
    std::string save;  // empty: the default save file
    PrefsAction action = PrefsAction::List;
    std::string key;
    std::string value;
    bool as_text = false;
};

// `vexo prefs`: the saved progress, read and written as the game does.
int prefs_command(const PrefsOptions& options);

}  // namespace vexo
