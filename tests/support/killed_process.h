#pragma once

// A program run in a process of its own for a test to SIGKILL at a moment it picks: its
// stdout is read line by line; stderr stays the test's.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vexo::testing {

class KilledProcess {
  public:
    KilledProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~KilledProcess();  // kills it if it still runs
    KilledProcess(const KilledProcess&) = delete;
    KilledProcess& operator=(const KilledProcess&) = delete;

    // The next line of its output; nothing when it ended or printed nothing for 10 s
    // (failure() tells which).
    std::optional<std::string> next_line();
    // SIGKILL, then the whole lines it printed before dying. `status` is waitpid's.
    std::vector<std::string> kill_and_drain(int& status);
    const std::string& failure() const { return failure_; }

  private:
    bool read_more();

    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string failure_;
};

}  // namespace vexo::testing
