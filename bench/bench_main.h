#pragma once

// The main() that the benchmark programs share: ten interleaved repetitions by default
// (any flag overrides them), and on the console a reporter of the program's own that ends
// with its summary of ratios against the baseline.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vexo::bench {

// This thread's processor time in seconds: on a machine busy with other work the wall
// clock also counts the time the run waited for a core, this does not.
inline double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Defaults that come before the user's arguments, so that any of them can be overridden.
inline std::vector<char*> with_default_flags(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args{argv[0], repetitions, interleave, aggregates};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    return args;
}

// The last value of `--name=value` among the arguments, or "".
inline std::string flag_value(int argc, char** argv, std::string_view name) {
    std::string value;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.size() > name.size() + 3 && arg.substr(0, 2) == "--" &&
            arg.substr(2, name.size()) == name && arg[name.size() + 2] == '=')
            value = arg.substr(name.size() + 3);
    }
    return value;
}

inline bool console_format(int argc, char** argv) {
    const std::string format = flag_value(argc, argv, "benchmark_format");
    return format.empty() || format == "console";
}

// Colour as the library's own console output would have it: on a terminal unless
// --benchmark_color says otherwise.
inline benchmark::ConsoleReporter::OutputOptions console_options(int argc, char** argv) {
    const std::string color = flag_value(argc, argv, "benchmark_color");
    bool use_color = isatty(fileno(stdout)) != 0;
    if (color == "true" || color == "yes" || color == "1")
        use_color = true;
    if (color == "false" || color == "no" || color == "0")
        use_color = false;
    return use_color ? benchmark::ConsoleReporter::OO_ColorTabular
                     : benchmark::ConsoleReporter::OO_Tabular;
}

// Runs the benchmarks; `Reporter` is a benchmark::ConsoleReporter built from the
// console options.
template <class Reporter>
int run_benchmarks(int argc, char** argv) {
    std::vector<char*> args = with_default_flags(argc, argv);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    // Read before Initialize, which takes the flags it knows out of argv.
    const bool console = console_format(argc, argv);
    const auto options = console_options(argc, argv);
    // The library's own "built as DEBUG" warning speaks of Debian's build of it; this line
    // says how the code measured was built.
    benchmark::AddCustomContext("vexo_build_type", VEXO_BUILD_TYPE);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        Reporter reporter(options);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();  // json or csv: no summary
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace vexo::bench
