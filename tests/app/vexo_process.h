#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexo::testing {

// How to start the program: its folder, and the environment changed from the test's own
// (a variable mapped to nullopt is removed).
struct ProcessSetup {
    std::string folder;  // empty: the test's own
    std::map<std::string, std::optional<std::string>> environment;
    // Output on a pseudo-terminal of this many columns instead of a file (stderr too).
    int terminal_columns = 0;
    // Sent SIGINT once its output holds this text (nullopt: never).
    std::optional<std::string> interrupt_when;
};

struct ProcessResult {
    int exit_code = -1;  // -1: it did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` to its end.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessSetup& setup = {});

// The built `vexo` program.
ProcessResult run_vexo(const std::vector<std::string>& arguments, const ProcessSetup& setup = {});

}  // namespace vexo::testing
