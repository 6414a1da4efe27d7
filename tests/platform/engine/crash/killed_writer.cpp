/*
 * Starts the save writer as a child process with its output on a pipe, and turns the "ack" lines
 * it prints into step numbers. Bytes gather in one buffer, from which next_ack cuts whole lines,
 * both while the child runs and after it has been killed.
 */
#include "platform/engine/crash/killed_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace vexo::testing {

KilledWriter::KilledWriter(const std::string& save, int64_t first_step, bool ack_before_write) {
    int pipe_ends[2];
    // Close-on-exec keeps the raw pipe ends out of the child. The copy made as its stdout does not
    // carry the flag and stays open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        failure_ = "cannot make a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    // Named strings, because argv holds bare pointers that must stay valid until the spawn.
    std::string first = std::to_string(first_step);
    std::vector<char*> argv = {const_cast<char*>(VEXO_SAVE_WRITER), const_cast<char*>(save.c_str()),
                               first.data()};
    std::string early = "--ack-before-write";
    if (ack_before_write)
        argv.push_back(early.data());
    argv.push_back(nullptr);
    // Returns an error number rather than -1, so anything but zero is a failure.
    if (posix_spawn(&pid_, VEXO_SAVE_WRITER, &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        failure_ = "cannot start " VEXO_SAVE_WRITER;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // The parent's own write end is closed by now; left open, it would keep the pipe from ever
    // reporting its end.
    out_ = pipe_ends[0];
}

KilledWriter::~KilledWriter() {
    if (pid_ > 0) {
        int status = 0;
        kill_and_drain(status);
    }
    if (out_ >= 0)
        ::close(out_);
}

bool KilledWriter::read_more(int timeout_ms) {
    pollfd ready = {out_, POLLIN, 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) {
        failure_ = "the writer stalled";
        return false;
    }
    char chunk[4096];
    const ssize_t got = ::read(out_, chunk, sizeof chunk);
    if (got <= 0) {
        failure_ = "the writer ended";
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
}

std::optional<int64_t> KilledWriter::next_ack() {
    if (out_ < 0)
        return std::nullopt;
    for (;;) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            const std::string line = buffer_.substr(0, end);
            // The rest stays for the next call: "ack 41\nack 4" gives 41 and keeps "ack 4" until
            // more arrives.
            buffer_.erase(0, end + 1);
            if (!line.starts_with("ack ")) {
                failure_ = "the writer printed \"" + line + "\"";
                return std::nullopt;
            }
            return std::stoll(line.substr(4));
        }
        // The ten seconds apply to each wait for data, not to the whole line.
        if (!read_more(10'000))
            return std::nullopt;
    }
}

std::vector<int64_t> KilledWriter::kill_and_drain(int& exit_status) {
    std::vector<int64_t> acks;
    if (pid_ <= 0)
        return acks;
    ::kill(pid_, SIGKILL);
    // A signal can interrupt the wait, and giving up then would leave the child unreaped.
    while (::waitpid(pid_, &exit_status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as reaped, so the destructor cannot signal a process that has since been
    // given the same number.
    pid_ = -1;
    // Whatever reached the pipe was acknowledged before the kill; the pipe ends with the
    // process. A part line is a line cut by the kill.
    while (std::optional<int64_t> step = next_ack())
        acks.push_back(*step);
    return acks;
}

}  // namespace vexo::testing
