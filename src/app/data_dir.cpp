/*
 * Finds the folder with the game's data and builds paths inside it. data_dir_places gathers the
 * candidates from the process and the build, find_data_dir tests them for a marker file, and
 * data_dir keeps the first answer, found or not, for the rest of the process. A failure travels as
 * an empty path with an error text beside it.
 */
#include "app/data_dir.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/build_info.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironmentVariable = "VEXO_DATA_DIR";
constexpr const char* kMarker = "scenes/build.json";

// The error code form makes a missing or unreadable folder a plain "no" instead of an exception.
bool holds_data(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kMarker, ec);
}

// The program's own file with every link resolved, so that a link to an installed
// program still finds the data beside the real one.
std::string own_program() {
    // On failure the result is empty, and find_data_dir then skips this place.
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

}  // namespace

DataDirPlaces data_dir_places() {
    DataDirPlaces places;
    // Set but empty counts as not set, as a shell's `VEXO_DATA_DIR= vexo` means.
    if (const char* value = std::getenv(kEnvironmentVariable); value && *value)
        places.from_environment = value;
    places.program = own_program();
    places.program_to_data = std::string(build_info::kDataDirFromProgram);
    places.installed = std::string(build_info::kInstalledDataDir);
    return places;
}

DataDir find_data_dir(const DataDirPlaces& places) {
    // Both outcomes return here, so a wrong VEXO_DATA_DIR is reported and not hidden by a fallback
    // to other data.
    if (places.from_environment) {
        const fs::path dir = *places.from_environment;
        if (holds_data(dir))
            return {dir.lexically_normal().string(), ""};
        return {"", fmt::format("the data folder {}={} has no {}; point it at the folder that "
                                "holds scenes/ and config/, or pass --scenes and --settings",
                                kEnvironmentVariable, *places.from_environment, kMarker)};
    }
    std::vector<fs::path> tried;
    // /usr/bin/vexo with "../share/vexo" gives /usr/bin/../share/vexo, normalised to
    // /usr/share/vexo.
    if (!places.program.empty())
        tried.push_back(
            (fs::path(places.program).parent_path() / places.program_to_data).lexically_normal());
    if (!places.installed.empty())
        tried.push_back(fs::path(places.installed).lexically_normal());
    std::string looked;
    for (const fs::path& dir : tried) {
        if (holds_data(dir))
            return {dir.string(), ""};
        looked += (looked.empty() ? "" : " and ") + dir.string();
    }
    return {"", fmt::format("cannot find the game's data ({}) in {}; set {} to the folder that "
                            "holds scenes/ and config/, or pass --scenes and --settings",
                            kMarker, looked.empty() ? "no place" : looked, kEnvironmentVariable)};
}

const DataDir& data_dir() {
    // Initialised on the first call, so later changes to the environment have no effect.
    static const DataDir found = find_data_dir(data_dir_places());
    return found;
}

std::string data_path(const std::string& relative, std::string& error) {
    const DataDir& data = data_dir();
    // Also clears an old error on success. The file itself is not looked for.
    error = data.error;
    return data.path.empty() ? std::string() : (fs::path(data.path) / relative).string();
}

std::string fill_in_data_paths(std::string& scenes_dir, std::optional<std::string>& settings_path) {
    // With both given, a missing data folder is no error. A failed lookup below leaves both
    // arguments unchanged.
    if (!scenes_dir.empty() && settings_path)
        return {};
    const DataDir& data = data_dir();
    if (data.path.empty())
        return data.error;
    const fs::path dir = data.path;
    if (scenes_dir.empty())
        scenes_dir = (dir / "scenes").string();
    if (!settings_path)
        settings_path = (dir / "config" / "settings.json").string();
    return {};
}

}  // namespace vexo
