/*
 * Starts a program with its stdout on a pipe, hands out its output line by line and can kill it at
 * any point. Bytes gather in a buffer from which next_line cuts whole lines, asking read_more for
 * another chunk only when no newline is waiting. kill_and_drain ends and reaps the process, then
 * uses the same path to collect what was left in the pipe.
 */
#include "support/killed_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vexo::testing {

KilledProcess::KilledProcess(const std::string& program,
                             const std::vector<std::string>& arguments) {
    int pipe_ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its stdout
    // does not inherit the flag.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        failure_ = "cannot make a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must therefore be complete before this
    // and stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        failure_ = "cannot start " + program;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // The parent has given up its write end, so reading reports the end once the child's side is
    // closed; otherwise it would wait for itself.
    out_ = pipe_ends[0];
}

KilledProcess::~KilledProcess() {
    int status = 0;
    kill_and_drain(status);
    if (out_ >= 0)
        ::close(out_);
}

bool KilledProcess::read_more() {
    pollfd ready = {out_, POLLIN, 0};
    // The limit is for each wait, not for a whole line.
    if (::poll(&ready, 1, 10'000) <= 0) {
        failure_ = "it printed nothing for 10 s";
        return false;
    }
    char chunk[4096];
    const ssize_t got = ::read(out_, chunk, sizeof chunk);
    if (got <= 0) {
        failure_ = "it ended";
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
}

std::optional<std::string> KilledProcess::next_line() {
    if (out_ < 0)
        return std::nullopt;
    for (;;) {
        // With "a\nbc" buffered this returns "a" and keeps "bc" until its newline arrives.
        if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (!read_more())
            return std::nullopt;
    }
}

std::vector<std::string> KilledProcess::kill_and_drain(int& status) {
    std::vector<std::string> lines;
    // Guards the kill: a pid of -1 or 0 would signal a whole set of processes. It also makes a
    // second call harmless, leaving status untouched.
    if (pid_ <= 0)
        return lines;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
    // What reached the pipe before the kill is still there; the pipe ends with the
    // process. A line the kill cut short is no line.
    while (std::optional<std::string> line = next_line())
        lines.push_back(std::move(*line));
    return lines;
}

}  // namespace vexo::testing
