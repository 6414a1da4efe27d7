#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// The game's debug log: plain lines and the one error line kind. A store build turns it
// off. Lines go to any number of sinks (stdout, a file, memory for tests and scripts).
class DebugLog {
  public:
    struct Line {
        bool error = false;
        std::string text;
    };

    void log(std::string_view text) { write(false, text); }
    void error(std::string_view text) { write(true, text); }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

    void add_stdout_sink();
    // Returns false (and adds nothing) when the file cannot be opened for writing.
    bool add_file_sink(const std::string& path);
    void add_memory_sink() { keep_in_memory_ = true; }
    void add_sink(std::function<void(const Line&)> sink) { sinks_.push_back(std::move(sink)); }
    const std::vector<Line>& lines() const { return memory_; }
    void clear_memory() { memory_.clear(); }

    // How a line is written to a text sink: error lines carry a marker.
    static std::string format(const Line& line);

  private:
    void write(bool error, std::string_view text);
    bool enabled_ = true;
    bool keep_in_memory_ = false;
    std::vector<std::function<void(const Line&)>> sinks_;
    std::vector<Line> memory_;
};

// The engine's own reports about faults in data or use (a scene that failed to load, an
// animator state that does not exist). Kept apart from the game's debug log.
class Diagnostics {
  public:
    void warn(std::string text);
    void error(std::string text);
    // The first kKeptMessages messages, for tests and reports; a long run that repeats a
    // warning only counts the rest, so memory stays bounded.
    const std::vector<std::string>& messages() const { return messages_; }
    size_t dropped() const { return dropped_; }
    static constexpr size_t kKeptMessages = 1000;
    bool quiet = false;  // tests silence the stderr copy

  private:
    void keep(std::string message);
    std::vector<std::string> messages_;
    size_t dropped_ = 0;
};

}  // namespace vexo
