/*
 * Puts the part files of one run together into a single list of players and checks that it is
 * complete. merge_parts turns each path into files, reads them one after another, holds their
 * settings against those of the first file and passes all records to merge_records. That function
 * sorts them and refuses a player that occurs twice, lies outside the run or is missing. The
 * result is written to the caller's object only after all checks have passed.
 */
#include "app/sim/merge.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "app/sim/part_file.h"

namespace vexo::sim {

namespace fs = std::filesystem;

// A path to a single file is taken whatever its extension; only inside a folder must it be .jsonl,
// and subfolders are not searched. A folder without such files sets `error` too.
std::vector<std::string> part_files_at(const std::string& path, std::string& error) {
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return {path};
    if (!fs::is_directory(path, ec)) {
        error = fmt::format("{}: no such file or folder", path);
        return {};
    }
    for (const auto& entry : fs::directory_iterator(path, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".jsonl")
            files.push_back(entry.path().string());
    // A directory is listed in no defined order; sorting makes the file that others are compared
    // with the same each time.
    std::sort(files.begin(), files.end());
    if (files.empty())
        error = fmt::format("{}: holds no player records (*.jsonl)", path);
    return files;
}

std::string merge_records(const RunSettings& settings, std::vector<PlayerRecord> records,
                          MergedRun& out) {
    std::sort(records.begin(), records.end(),
              [](const PlayerRecord& a, const PlayerRecord& b) { return a.index < b.index; });
    // In sorted order, records of the same player stand next to each other.
    for (size_t i = 1; i < records.size(); ++i)
        if (records[i].index == records[i - 1].index)
            return fmt::format("player {} is in the records twice", records[i].index);
    // Sorted as they are, the first and the last record are enough to tell whether any index is
    // out of range.
    if (!records.empty() && (records.front().index < 0 || records.back().index >= settings.players))
        return fmt::format("player {} is outside the run's {} players",
                           records.front().index < 0 ? records.front().index : records.back().index,
                           settings.players);
    // With no player twice and all of them in range, the right number of records means that every
    // player is there.
    if (int64_t(records.size()) != settings.players) {
        // The first gap, as a range, so that the missing shard can be found.
        int64_t expected = 0;
        for (const PlayerRecord& r : records) {
            if (r.index != expected)
                break;
            ++expected;
        }
        // With 10 players and records 0, 1, 2, 6, 7 and 9, `expected` stops at 3 and gap_end
        // becomes 6: 4 are missing, the first of them 3 to 5. If nothing follows the gap, it
        // reaches to the run's last player.
        int64_t gap_end = settings.players;
        for (const PlayerRecord& r : records)
            if (r.index > expected) {
                gap_end = r.index;
                break;
            }
        return fmt::format(
            "{} of the run's {} players are missing, the first of them players {} "
            "to {}",
            settings.players - int64_t(records.size()), settings.players, expected, gap_end - 1);
    }
    out.settings = settings;
    out.players = std::move(records);
    return {};
}

std::string merge_parts(const std::vector<std::string>& paths, MergedRun& out) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::string error;
        std::vector<std::string> found = part_files_at(path, error);
        if (!error.empty())
            return error;
        files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty())
        return "no part files to merge";
    std::optional<RunSettings> settings;
    std::string first_file;
    std::vector<PlayerRecord> records;
    for (const std::string& file : files) {
        PartFile part;
        if (std::string error = read_part_file(file, part); !error.empty())
            return error;
        if (!settings) {
            settings = part.header.settings;
            first_file = file;
        } else if (!(part.header.settings == *settings)) {
            return fmt::format("{}: of another run than {} (the settings differ)", file,
                               first_file);
        }
        for (PlayerRecord& r : part.records)
            records.push_back(std::move(r));
    }
    // A player whose line was cut short in its part file is found here, as a missing one.
    return merge_records(*settings, std::move(records), out);
}

}  // namespace vexo::sim
