#include "platform/engine/save_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    const std::filesystem::path file = default_save_location(getenv);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return file.string();
}

std::string default_save_location(const EnvLookup& getenv) {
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
    return (directory / "save.db").string();
}

SaveCheck check_save_path(const std::string& path) {
    namespace fs = std::filesystem;
    if (path == ":memory:") {
        return {};
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        return {SaveFault::IsFolder, ""};
    }
    if (fs::exists(status)) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return {SaveFault::NotWritable, std::strerror(errno)};
        }
        ::close(fd);
        return {};
    }
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        return {SaveFault::NoFolder, folder.string()};
    }
    // Only creating the file tells for sure, whoever runs the game (root ignores modes).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {SaveFault::NotWritable, std::strerror(errno)};
    }
    ::close(fd);
    ::unlink(path.c_str());
    return {};
}

}  // namespace vexo
