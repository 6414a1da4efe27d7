#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexo {

// The places the game's data folder (scenes/, config/, fonts/ ...) may be, in the order
// they are tried. A folder counts when it holds scenes/build.json.
struct DataDirPlaces {
    std::optional<std::string> from_environment;  // VEXO_DATA_DIR, when it is set
    std::string program;                          // the running program's own file
    std::string program_to_data;                  // from the program's folder: "../share/vexo"
    std::string installed;                        // <prefix>/share/vexo of the build
};

// The places for this process: VEXO_DATA_DIR, /proc/self/exe and the build's own paths.
DataDirPlaces data_dir_places();

struct DataDir {
    std::string path;   // empty when no place holds the data
    std::string error;  // one line: where it looked and how to fix it
};

// VEXO_DATA_DIR, when set, is the only place tried. Otherwise the folder next to the
// program (the installed layout, which the build tree mirrors), then the install prefix.
DataDir find_data_dir(const DataDirPlaces& places);
// The same for this process, looked up once.
const DataDir& data_dir();

// A file or folder in the data folder ("fonts/DejaVuSans.ttf"), for any part of the
// program that needs one; empty, with `error` set, when there is no data folder.
std::string data_path(const std::string& relative, std::string& error);

// Fills in the scene folder and the settings file that the command line left out from the
// data folder: an empty `scenes_dir`, an unset `settings_path` (an empty one means no
// settings file). Returns the data folder's error when it was needed and not found.
std::string fill_in_data_paths(std::string& scenes_dir, std::optional<std::string>& settings_path);

}  // namespace vexo
