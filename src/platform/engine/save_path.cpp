#include "platform/engine/save_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vexo {
namespace {

// An environment value counts only when it is an absolute path, as XDG asks.
std::filesystem::path absolute_or_empty(const char* value) {
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

// A game started by a service or a bare `env -i` may have no HOME at all.
std::filesystem::path account_home() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return {};
    }
    return absolute_or_empty(found->pw_dir);
}

}  // namespace

std::string default_save_path() {
    return default_save_path(std::getenv);
}

std::string default_save_path(const EnvLookup& getenv) {
    std::filesystem::path directory = absolute_or_empty(getenv("XDG_DATA_HOME"));
    if (directory.empty()) {
        std::filesystem::path home = absolute_or_empty(getenv("HOME"));
        if (home.empty()) {
            home = account_home();
        }
        // With no home at all the save goes next to the working directory rather than nowhere.
        directory = home / ".local" / "share";
    }
    directory /= "vexo";
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return (directory / "save.db").string();
}

}  // namespace vexo
