#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vexo::sim {

// "players 120/1000 [######--------------]  12%  35.2/s  25 s left", `width` columns of
// bar. The rate and the time left come from the wall-clock seconds so far.
std::string progress_text(int64_t done, int64_t total, double wall_seconds, int width = 20);

// The line on the terminal while a run plays: rewritten in place on a terminal, else a
// line every ten seconds (a log or a scheduler's output file).
class ProgressBar {
  public:
    explicit ProgressBar(std::FILE* out);
    void show(int64_t done, int64_t total, double wall_seconds);
    // The last state, and the line ended.
    void finish(int64_t done, int64_t total, double wall_seconds);

  private:
    std::FILE* out_;
    bool tty_;
    double last_line_ = -1e9;
};

}  // namespace vexo::sim
