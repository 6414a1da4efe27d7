#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// The analytics SDK: named events without parameters. Every event is kept for the run
// (scenario scripts read them) and, when a file is set, appended to it as a JSON line.
// One per engine: engine.service<Analytics>().
class Analytics {
  public:
    struct Event {
        std::string name;
        double time = 0;  // game time when it was sent
    };

    void log_event(std::string_view name, double game_time);
    const std::vector<Event>& events() const { return events_; }

    // Returns false when the file cannot be opened for writing.
    bool write_to_file(const std::string& path);

  private:
    std::vector<Event> events_;
    std::shared_ptr<std::FILE> file_;
};

}  // namespace vexo
