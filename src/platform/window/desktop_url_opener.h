#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace vexo::window {

// Hands web addresses to the desktop's opener (`xdg-open`), started with an argument
// vector and no shell, so nothing in an address is ever run. It does not wait: a slow
// or hanging browser never holds the game. A failure to start the opener, or the opener
// exiting with an error, is one line through `report`.
class DesktopUrlOpener {
  public:
    explicit DesktopUrlOpener(std::function<void(std::string_view)> report,
                              std::string program = "xdg-open");
    ~DesktopUrlOpener();  // reaps what has ended; openers still running are left to run
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    void open(const std::string& url);
    // Collects the openers that have ended and reports those that failed.
    void reap();
    size_t running() const { return running_.size(); }

  private:
    struct Running {
        pid_t pid;
        std::string url;
    };
    std::function<void(std::string_view)> report_;
    std::string program_;
    std::vector<Running> running_;
};

}  // namespace vexo::window
