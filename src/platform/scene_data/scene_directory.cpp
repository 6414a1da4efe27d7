/*
 * Reads the build list of a scene directory and checks the directory's scenes by building them.
 * Both entry points share one reader, which yields either the names in list order or fault lines
 * with no names. One entry point joins those lines into a single error text; the other puts them
 * at the head of a report, then appends the faults of each scene file found on disk.
 */
#include "platform/scene_data/scene_directory.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/scene_data/json_file.h"
#include "platform/scene_data/json_scene_source.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;
using scene_json::child;
using scene_json::FaultList;
using scene_json::Json;
using scene_json::mismatch;

constexpr const char* kBuildListFile = "build.json";

std::vector<std::string> read_build_list_lines(const std::string& dir,
                                               std::vector<std::string>& names) {
    names.clear();
    const fs::path file = fs::path(dir) / kBuildListFile;
    FaultList faults(file.string());
    Json doc;
    if (!scene_json::read_json_file(file.string(), doc, faults))
        return faults.lines();
    if (!doc.is_object()) {
        faults.add("", mismatch("an object {\"scenes\": [...]}", doc));
        return faults.lines();
    }
    // From here on faults are gathered instead of returned at once, so one run can report several
    // bad entries.
    scene_json::check_keys(doc, "", {"scenes"}, faults);
    auto scenes = doc.find("scenes");
    if (scenes == doc.end()) {
        faults.add("", "missing key \"scenes\"");
    } else if (!scenes->is_array()) {
        faults.add("/scenes", mismatch("a list of scene names", *scenes));
    } else if (scenes->empty()) {
        faults.add("/scenes", "the build list is empty; the game starts with its first scene");
    } else {
        // With ["A", "B", "A"], item 2 finds "A" already present; emplace leaves the stored path
        // alone, so the fault points back to item 0.
        std::map<std::string, std::string, std::less<>> seen;  // name -> where
        for (size_t i = 0; i < scenes->size(); ++i) {
            const Json& entry = (*scenes)[i];
            std::string path = child("/scenes", i);
            if (!entry.is_string()) {
                faults.add(path, mismatch("a scene name (a text)", entry));
                continue;
            }
            const std::string& name = entry.get_ref<const std::string&>();
            // The name becomes part of a file name below, so "levels/A" is refused before the disk
            // is consulted.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
                name == "..") {
                faults.add(path, fmt::format("\"{}\" is not a scene name", name));
                continue;
            }
            if (auto [it, inserted] = seen.emplace(name, path); !inserted) {
                faults.add(path, fmt::format("scene \"{}\" is listed twice (first at {})", name,
                                             it->second));
                continue;
            }
            // The error_code overload returns false instead of throwing, so a file that cannot be
            // queried is reported like a missing one.
            std::error_code ec;
            if (!fs::is_regular_file(fs::path(dir) / (name + ".json"), ec))
                faults.add(path, fmt::format("scene \"{}\" has no file {}.json beside the build "
                                             "list",
                                             name, name));
            names.push_back(name);
        }
    }
    // All or nothing: one bad entry among five leaves no names, so a caller cannot start from a
    // partial list.
    if (!faults.empty())
        names.clear();
    return faults.lines();
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty())
            out += '\n';
        out += line;
    }
    return out;
}

}  // namespace

// Overwrites `error`; an empty text means success, and otherwise the returned list is empty.
std::vector<std::string> read_build_list(const std::string& dir, std::string& error) {
    std::vector<std::string> names;
    error = join_lines(read_build_list_lines(dir, names));
    return names;
}

SceneCheckReport check_scene_directory(const std::string& dir) {
    SceneCheckReport report;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        FaultList faults(dir);
        faults.add("", "there is no such directory");
        report.faults = faults.lines();
        return report;
    }
    std::vector<std::string> names;
    // Faults in the build list do not end the check. The scan below works from the files on disk,
    // not from `names`, so an unlisted scene is built too.
    report.faults = read_build_list_lines(dir, names);

    std::vector<std::string> scenes;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".json" || path.filename() == kBuildListFile)
            continue;
        if (!entry.is_regular_file(ec))
            continue;
        scenes.push_back(path.stem().string());
    }
    if (ec) {
        FaultList faults(dir);
        faults.add("", fmt::format("cannot list the directory: {}", ec.message()));
        for (std::string& line : faults.lines())
            report.faults.push_back(std::move(line));
    }
    // Directory iteration has no specified order; sorting keeps the report's order the same
    // between runs.
    std::sort(scenes.begin(), scenes.end());

    JsonSceneSource source(dir);
    for (const std::string& name : scenes) {
        // A new engine for each scene keeps one scene's objects out of the next one's build, while
        // the source is shared.
        Engine engine;
        engine.diagnostics().quiet = true;
        for (std::string& line : source.build_lines(engine, name))
            report.faults.push_back(std::move(line));
        ++report.scenes_checked;
    }
    return report;
}

}  // namespace vexo
