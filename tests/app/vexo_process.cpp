/*
 * Starts a program with posix_spawn, collects what it prints and returns that with its exit code.
 * Output goes either to two scratch files read after the program ends, or to a pseudo-terminal
 * drained while it runs. Either way SIGINT can be sent once when a given text appears. The child
 * is reaped by exactly one waitpid on each path, which is why some branches return early instead
 * of reaching the common end.
 */
#include "vexo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace vexo::testing {

namespace {

// Order matters: inherited variables first, then the display ones removed, then the changes from
// `setup`, which can therefore put a display back. Entries without an equals sign are dropped.
std::vector<std::string> environment_for(const ProcessSetup& setup) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // No desktop for the program: on one, `vexo play` would open a window and wait for a
    // person. A test that wants a display sets it in `setup.environment`.
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
    for (const auto& [name, value] : setup.environment) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : variables)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into `texts`, so the strings must outlive the spawn and must not be changed or
// moved before it. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// A file that cannot be opened reads as empty.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program ended by a signal has no exit code and gives -1, the same value as one that never
// started.
int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pseudo-terminal whose other end the program writes to: raw, so its bytes arrive as
// written, and `columns` wide.
struct Terminal {
    int master = -1;
    // Stays empty when the terminal could not be set up; run_process() takes that as the sign to
    // give up.
    std::string other_end;

    explicit Terminal(int columns) {
        // O_CLOEXEC keeps the child from inheriting this end. If it held a copy, closing ours
        // would not close the terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        other_end = ::ptsname(master);
        termios mode{};
        ::tcgetattr(master, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(master, TCSANOW, &mode);
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 24;
        ::ioctl(master, TIOCSWINSZ, &size);
    }
    ~Terminal() {
        if (master >= 0)
            ::close(master);
    }
};

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessSetup& setup) {
    ProcessResult result;
    // The process id separates test processes running side by side, and the address of `result`
    // separates calls under way at once in one process.
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("vexo-process-" + std::to_string(::getpid()) + "-" +
                          std::to_string(reinterpret_cast<uintptr_t>(&result)));
    const std::string out_file = scratch.string() + ".out";
    const std::string err_file = scratch.string() + ".err";
    std::optional<Terminal> terminal;
    if (setup.terminal_columns > 0) {
        // Built in place so that a single object owns the descriptor its destructor closes.
        terminal.emplace(setup.terminal_columns);
        if (terminal->other_end.empty())
            return result;
    }

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // On a terminal both streams share one device, so error output arrives in `result.out` and
    // `result.err` stays empty.
    const std::string& out_target = terminal ? terminal->other_end : out_file;
    const std::string& err_target = terminal ? terminal->other_end : err_file;
    const int flags = terminal ? O_RDWR : O_WRONLY | O_CREAT | O_TRUNC;
    ::posix_spawn_file_actions_addopen(&actions, 1, out_target.c_str(), flags, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, err_target.c_str(), flags, 0644);
    // File actions run in the order added, so the folder changes after the outputs are open. A
    // relative program path is then looked up from the new folder.
    if (!setup.folder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());

    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_texts = environment_for(setup);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);
    pid_t child = -1;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;

    int status = 0;
    bool interrupted = false;
    if (terminal) {
        // Read as it comes, so the program never blocks on a full terminal.
        char buffer[4096];
        for (;;) {
            pollfd ready{terminal->master, POLLIN, 0};
            // The 100 ms limit lets the loop notice a child that has ended without the terminal
            // reporting a close.
            if (::poll(&ready, 1, 100) > 0) {
                const ssize_t n = ::read(terminal->master, buffer, sizeof buffer);
                if (n <= 0)
                    break;  // the program closed its end
                result.out.append(buffer, size_t(n));
            } else if (::waitpid(child, &status, WNOHANG) == child) {
                result.exit_code = exit_code_of(status);
                // The child has just been reaped, so the waitpid below would find nothing to wait
                // for.
                return result;
            }
            // Searches the whole output so far, so a text split between two reads is still found.
            if (!interrupted && setup.interrupt_when &&
                result.out.find(*setup.interrupt_when) != std::string::npos) {
                interrupted = true;
                ::kill(child, SIGINT);
            }
        }
    } else if (setup.interrupt_when) {
        // Checks the growing output file about every 2 ms. The signal goes out only while the
        // child is not yet reaped, so its process id cannot have passed to another process. If the
        // child ends before the text appears, no signal is sent.
        while (::waitpid(child, &status, WNOHANG) != child) {
            if (!interrupted &&
                read_all(out_file).find(*setup.interrupt_when) != std::string::npos) {
                interrupted = true;
                ::kill(child, SIGINT);
            }
            ::usleep(2000);
        }
        result.exit_code = exit_code_of(status);
        result.out = read_all(out_file);
        result.err = read_all(err_file);
        std::remove(out_file.c_str());
        std::remove(err_file.c_str());
        return result;
    }
    ::waitpid(child, &status, 0);
    result.exit_code = exit_code_of(status);
    if (!terminal) {
        result.out = read_all(out_file);
        result.err = read_all(err_file);
        std::remove(out_file.c_str());
        std::remove(err_file.c_str());
    }
    return result;
}

ProcessResult run_vexo(const std::vector<std::string>& arguments, const ProcessSetup& setup) {
    return run_process(VEXO_PROGRAM, arguments, setup);
}

}  // namespace vexo::testing
