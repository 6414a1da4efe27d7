/*
 * Fans each debug log line out to the installed sinks and, when asked, to a memory list, while
 * diagnostics go to stderr and a capped list. Sinks run synchronously inside the logging call, in
 * the order they were added. Both text sinks share one formatter, so stdout and file output look
 * alike.
 */
#include "platform/engine/debug_log.h"

#include <fmt/format.h>

namespace vexo {

std::string DebugLog::format(const Line& line) {
    return line.error ? "[error] " + line.text : line.text;
}

void DebugLog::add_stdout_sink() {
    sinks_.push_back([](const Line& line) {
        std::string text = format(line);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    });
}

bool DebugLog::add_file_sink(const std::string& path) {
    std::FILE* raw = std::fopen(path.c_str(), "w");
    if (!raw)
        return false;
    // std::function needs a copyable target, so the handle is shared; the file closes when the
    // last copy of the sink is gone.
    std::shared_ptr<std::FILE> file(raw, [](std::FILE* f) { std::fclose(f); });
    sinks_.push_back([file](const Line& line) {
        std::string text = format(line);
        std::fwrite(text.data(), 1, text.size(), file.get());
        std::fputc('\n', file.get());
        std::fflush(file.get());
    });
    return true;
}

void DebugLog::write(bool error, std::string_view text) {
    if (!enabled_)
        return;
    Line line{error, std::string(text)};
    for (auto& sink : sinks_)
        sink(line);
    // The move comes last because the sinks read the same line.
    if (keep_in_memory_)
        memory_.push_back(std::move(line));
}

void Diagnostics::warn(std::string text) {
    if (!quiet)
        fmt::print(stderr, "vexo: warning: {}\n", text);
    keep("warning: " + std::move(text));
}

void Diagnostics::error(std::string text) {
    if (!quiet)
        fmt::print(stderr, "vexo: error: {}\n", text);
    keep("error: " + std::move(text));
}

void Diagnostics::keep(std::string message) {
    // Messages 1 to 1000 are stored; the 1001st is the first that is only counted.
    if (messages_.size() < kKeptMessages)
        messages_.push_back(std::move(message));
    else
        ++dropped_;
}

}  // namespace vexo
