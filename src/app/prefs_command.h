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
    bool json = false;  // list: one JSON object of every key and its value
};

// Exit codes of `vexo prefs`.
inline constexpr int kPrefsDone = 0;
inline constexpr int kPrefsFailed = 1;  // no save, not a save, a key not saved, a write failed
inline constexpr int kPrefsBadArguments = 2;

// `vexo prefs`: the saved progress, read and written as the game does. Reading (list, get)
// changes nothing on disk, not even a file that is not a save.
int prefs_command(const PrefsOptions& options);

}  // namespace vexo
