#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/merge.h"

namespace vexo::sim {

// One figure of two runs: its value in each, the difference, and the 95 % bootstrap
// interval of that difference (players resampled with a seeded generator).
struct FigureDiff {
    std::string name;
    std::string unit;
    double a = 0;
    double b = 0;
    double low = 0;  // of b - a
    double high = 0;
    // The interval leaves out 0: more than the runs' noise.
    bool beyond_noise() const { return low > 0 || high < 0; }
    // b against a, in % of a; 0 when a is 0.
    double relative() const { return a != 0 ? 100 * (b - a) / a : 0; }
};

struct Comparison {
    std::vector<FigureDiff> figures;
    bool paired = false;  // the runs share their players, resampled together
};

Comparison compare_runs(const MergedRun& a, const MergedRun& b, uint64_t seed, int resamples = 300);

// The figures beyond their noise, one line each, for the terminal.
std::string comparison_text(const Comparison& comparison);

// The two runs side by side on one page; "" or the file that could not be written.
std::string write_compare_page(const Comparison& comparison, const MergedRun& a, const MergedRun& b,
                               const std::string& name_a, const std::string& name_b,
                               const std::string& path);

}  // namespace vexo::sim
