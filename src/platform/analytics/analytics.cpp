/*
 * Keeps each event in memory and, once write_to_file() has succeeded, also writes it as a line of
 * JSON. Events logged before that call stay in memory only and are not copied to the file.
 */
#include "platform/analytics/analytics.h"

#include <fmt/format.h>

namespace vexo {

namespace {
// Event names are the game's own texts; escape them so every line stays valid JSON.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative and be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20)
                    out += fmt::format("\\u{:04x}", int(c));
                else
                    out += c;
        }
    }
    return out + "\"";
}
}  // namespace

void Analytics::log_event(std::string_view name, double game_time) {
    events_.push_back({std::string(name), game_time});
    if (file_) {
        std::string line =
            fmt::format("{{\"event\": {}, \"time\": {:.3f}}}\n", json_string(name), game_time);
        std::fwrite(line.data(), 1, line.size(), file_.get());
        // Flushed per event, so a later crash does not lose lines still in the buffer.
        std::fflush(file_.get());
    }
}

bool Analytics::write_to_file(const std::string& path) {
    std::FILE* raw = std::fopen(path.c_str(), "w");
    // A failed open leaves an earlier file in use.
    if (!raw)
        return false;
    file_.reset(raw, [](std::FILE* f) { std::fclose(f); });
    return true;
}

}  // namespace vexo
