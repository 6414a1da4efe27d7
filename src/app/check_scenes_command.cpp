/*
 * Runs the scene checker over a folder and reports its faults as text or JSON, with the outcome in
 * the exit code. The command settles on a folder, registers the types and gets the faults as plain
 * text lines. For JSON it lists the folder a second time and groups the lines by file, matching on
 * the start of each line, so the names in that list must be spelled as the checker spells them.
 */
#include "app/check_scenes_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "app/data_dir.h"
#include "app/game_types.h"
#include "app/json_output.h"
#include "platform/scene_data/scene_directory.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The files the checker reads: the build list, then every other *.json by name.
std::vector<std::string> files_checked(const std::string& dir) {
    // If the folder cannot be opened, the error code form gives an end iterator instead of
    // throwing, and the result holds just the build list.
    std::vector<std::string> scenes;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".json" && path.filename() != "build.json" &&
            entry.is_regular_file(ec))
            scenes.push_back(path.string());
    }
    // Directory order is unspecified, so sorting keeps reports comparable. The build list goes in
    // afterwards, which keeps it first whatever the other names are.
    std::sort(scenes.begin(), scenes.end());
    scenes.insert(scenes.begin(), (fs::path(dir) / "build.json").string());
    return scenes;
}

// "FILE: PATH: reason" or, for a fault of the whole file, "FILE: reason".
Json fault_json(const std::string& file, const std::string& line) {
    // The 2 skips ": ". With file "a.json", the line "a.json: /objects/0: bad" leaves "/objects/0:
    // bad", which splits into the path "/objects/0" and the reason "bad".
    std::string_view rest = std::string_view(line).substr(file.size() + 2);
    Json path = nullptr;
    if (rest.starts_with('/')) {
        const size_t colon = rest.find(": ");
        path = std::string(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 2);
    }
    return {{"file", file}, {"path", path}, {"reason", std::string(rest)}};
}

}  // namespace

Json scene_report_json(const std::string& scenes_dir, const std::vector<std::string>& files,
                       const std::vector<std::string>& faults) {
    std::vector<std::string> names = files;
    std::vector<Json> found(names.size(), Json::array());
    for (const std::string& line : faults) {
        // The longest file name the line starts with; a fault of none (the folder itself)
        // gets an entry of its own.
        size_t best = names.size();
        // `best == names.size()` means no match so far.
        for (size_t i = 0; i < names.size(); ++i)
            if (line.starts_with(names[i] + ": ") &&
                (best == names.size() || names[i].size() > names[best].size()))
                best = i;
        // `names` and `found` grow together to keep their indexes parallel. A later fault with the
        // same prefix then matches the new name and joins its entry.
        if (best == names.size()) {
            const size_t colon = line.find(": ");
            names.push_back(colon == std::string::npos ? line : line.substr(0, colon));
            found.push_back(Json::array());
        }
        found[best].push_back(fault_json(names[best], line));
    }
    Json entries = Json::array();
    // "ok" is read before the faults are moved out, and a file without faults gets no "faults"
    // key.
    for (size_t i = 0; i < names.size(); ++i) {
        Json entry = {{"file", names[i]}, {"ok", found[i].empty()}};
        if (!found[i].empty())
            entry["faults"] = std::move(found[i]);
        entries.push_back(std::move(entry));
    }
    return {{"folder", scenes_dir}, {"ok", faults.empty()}, {"files", std::move(entries)}};
}

int check_scenes_command(const CheckScenesOptions& options) {
    std::string scenes_dir = options.scenes_dir;
    if (scenes_dir.empty()) {
        const DataDir& data = data_dir();
        if (data.path.empty()) {
            fmt::print(stderr, "vexo: {}\n", data.error);
            return 2;
        }
        scenes_dir = (fs::path(data.path) / "scenes").string();
    }
    if (!fs::is_directory(scenes_dir)) {
        fmt::print(stderr, "vexo: {} is not a folder of scene files\n", scenes_dir);
        return 2;
    }
    register_all_types();
    SceneCheckReport report = check_scene_directory(scenes_dir);
    // JSON mode sends the faults to stdout within the report; text mode sends them to stderr. The
    // exit codes are the same.
    if (options.json) {
        fmt::print("{}\n", json_text(scene_report_json(scenes_dir, files_checked(scenes_dir),
                                                       report.faults)));
        return report.ok() ? 0 : 1;
    }
    for (const std::string& fault : report.faults)
        fmt::print(stderr, "{}\n", fault);
    if (!report.ok()) {
        fmt::print(stderr, "{} fault(s) in {} scene(s) of {}\n", report.faults.size(),
                   report.scenes_checked, scenes_dir);
        return 1;
    }
    fmt::print("{} scene(s) of {} are valid\n", report.scenes_checked, scenes_dir);
    return 0;
}

}  // namespace vexo
