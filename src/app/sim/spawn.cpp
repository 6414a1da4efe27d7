/*
 * Starts this program as a child process and later asks, without blocking, whether and how it
 * ended. Poll a pid from spawn_self until it is reported ended, and then no more: that poll
 * collects the child, and the system may give its pid to another process.
 */
#include "app/sim/spawn.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vexo::sim {

pid_t spawn_self(const std::vector<std::string>& args, const std::string& log_path,
                 std::string& error) {
    std::vector<std::string> words{"vexo"};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of `words`, which must therefore be complete before this loop
    // and outlive the spawn. The null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order. Stderr is copied from stdout after the log is opened;
    // the other way round it would go to the parent's stdout.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the message is made from `failed` and not
    // from errno.
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = fmt::format("cannot start a worker process: {}", std::strerror(failed));
        return -1;
    }
    return pid;
}

ChildEnd poll_child(pid_t pid) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == 0)
        return {};
    // A pid that cannot be waited for counts as ended, so that a caller polling it does not wait
    // for ever.
    if (got < 0)
        return {true, false, fmt::format("lost ({})", std::strerror(errno))};
    if (WIFEXITED(status))
        return {true, WEXITSTATUS(status) == 0, fmt::format("exited with {}", WEXITSTATUS(status))};
    if (WIFSIGNALED(status))
        return {true, false, fmt::format("killed by signal {}", WTERMSIG(status))};
    return {true, false, "ended"};
}

}  // namespace vexo::sim
