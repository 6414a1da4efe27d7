/*
 * Writes and reads files with one JSON value per line: a header with the run's settings and slice,
 * then the players' records. The writer flushes after each line, so the file of a process that
 * died can be read up to its last whole record. The reader accepts a broken last line without a
 * newline and refuses any other fault with the file's name and, where there is one, the line.
 */
#include "app/sim/part_file.h"

#include <fmt/format.h>

namespace vexo::sim {

bool PartWriter::open(const std::string& path, const PartHeader& header, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = fmt::format("{}: cannot open for writing", path);
        return false;
    }
    const nlohmann::ordered_json line = {
        {"run", header.settings.to_json()}, {"first", header.first}, {"count", header.count}};
    out_ << line.dump() << "\n";
    // With the header on disk at once, a worker that dies on its first player still leaves a file
    // that can be read, with no records in it.
    out_.flush();
    if (!out_) {
        error = fmt::format("{}: cannot write", path);
        return false;
    }
    return true;
}

bool PartWriter::write(const PlayerRecord& record) {
    out_ << record_line(record) << "\n";
    out_.flush();
    return bool(out_);
}

std::string read_part_file(const std::string& path, PartFile& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fmt::format("{}: cannot open", path);
    PartFile part;
    std::string line;
    if (!std::getline(in, line))
        return fmt::format("{}: empty, not a file of player records", path);
    // With the last argument false, bad JSON gives a discarded value instead of an exception.
    const nlohmann::json head = nlohmann::json::parse(line, nullptr, false);
    if (head.is_discarded() || !head.is_object() || !head.contains("run"))
        return fmt::format("{}:1: not the header of a file of player records", path);
    if (std::string error = RunSettings::from_json(head["run"], part.header.settings);
        !error.empty())
        return fmt::format("{}:1: {}", path, error);
    try {
        part.header.first = head.at("first").get<int64_t>();
        part.header.count = head.at("count").get<int64_t>();
    } catch (const nlohmann::json::exception&) {
        return fmt::format("{}:1: the header names no slice of players", path);
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        // getline sets eof only when the line had no newline after it.
        const bool unterminated = in.eof();
        PlayerRecord record;
        // A last line without a newline is kept if it parses, since only its line end was lost.
        if (std::string error = parse_record_line(line, record); !error.empty()) {
            // A writer killed mid-line leaves its last line without an end.
            if (unterminated) {
                part.cut_short = true;
                break;
            }
            return fmt::format("{}:{}: {}", path, number, error);
        }
        part.records.push_back(std::move(record));
    }
    // Filled only when the whole file has been read; on an error the caller's object stays as it
    // was.
    out = std::move(part);
    return {};
}

}  // namespace vexo::sim
