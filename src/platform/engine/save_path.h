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
// The same path, without creating anything: for reading a save that may not exist.
std::string default_save_location(const EnvLookup& getenv);

// Why a save file could not be kept at a path, found before the store opens it.
enum class SaveFault { None, IsFolder, NoFolder, NotWritable };
struct SaveCheck {
    SaveFault fault = SaveFault::None;
    std::string detail;  // the folder that is missing, or the system's reason
};
// Checks that `path` names a file that can be written (created, if it does not exist yet:
// a file made to test this is removed again). ":memory:" is always fine.
SaveCheck check_save_path(const std::string& path);

}  // namespace vexo
