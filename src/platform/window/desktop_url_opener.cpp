/*
 * Starts one opener process per address and keeps its pid and address in a list until the process
 * has ended. Both open() and the destructor begin with reap(), which polls that list without
 * blocking, reports failed exits and drops finished entries. A failure to start is reported at
 * once, while a failed exit surfaces at a later reap().
 */
#include "platform/window/desktop_url_opener.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <utility>

extern char** environ;

namespace vexo::window {

DesktopUrlOpener::DesktopUrlOpener(std::function<void(std::string_view)> report,
                                   std::string program)
    : report_(std::move(report)), program_(std::move(program)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
    reap();
}

void DesktopUrlOpener::open(const std::string& url) {
    reap();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The opener's chatter would break the status line; it has nothing to read.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so that value, not errno, goes to strerror. It
    // also searches PATH for a bare program name.
    const int failed = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        report_(fmt::format("Could not open {}: {} does not start ({})", url, program_,
                            std::strerror(failed)));
        return;
    }
    running_.push_back({pid, url});
}

void DesktopUrlOpener::reap() {
    for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so its entry stays for the
        // next call.
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            report_(fmt::format("Could not open {}: {} {}", it->url, program_,
                                WIFEXITED(status)
                                    ? fmt::format("exited with {}", WEXITSTATUS(status))
                                    : std::string("was stopped by a signal")));
        // An error from waitpid (-1) also drops the entry, without a report. erase() returns the
        // next element, so this branch must not advance the iterator.
        it = running_.erase(it);
    }
}

}  // namespace vexo::window
