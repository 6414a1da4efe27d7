#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vexo::sim {

// Starts this program again (/proc/self/exe) with `args` after the program name: no
// shell, the environment passed on, stdin from /dev/null, stdout and stderr into
// `log_path`. -1 with `error` on failure.
pid_t spawn_self(const std::vector<std::string>& args, const std::string& log_path,
                 std::string& error);

// How a child process ended, once it has.
struct ChildEnd {
    bool ended = false;
    bool clean = false;  // exited with 0
    std::string how;     // "exited with 3", "killed by signal 11"
};

// Without waiting: `ended` false while the child still runs.
ChildEnd poll_child(pid_t pid);

}  // namespace vexo::sim
