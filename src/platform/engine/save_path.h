#pragma once

#include <functional>
#include <string>

namespace vexo {

// Looks up an environment variable the way std::getenv does: null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// Where the player's save lives: $XDG_DATA_HOME/vexo/save.db when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/vexo/save.db (the account's home directory when
// HOME is unusable). Creates the directory; if that fails the path is still returned and
// opening the store reports the problem.
std::string default_save_path();
std::string default_save_path(const EnvLookup& getenv);

}  // namespace vexo
