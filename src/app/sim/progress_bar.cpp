/*
 * Formats a run's progress as one line of text and prints it, either over itself on a terminal or
 * at intervals elsewhere; progress_text supplies both the running lines and the final one.
 */
#include "app/sim/progress_bar.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace vexo::sim {

namespace {

std::string duration_text(double seconds) {
    // Rounding comes before the unit is chosen, so 59.6 reads "1 min 00 s" and not "60 s".
    const int64_t s = int64_t(std::llround(seconds));
    if (s < 60)
        return fmt::format("{} s", s);
    if (s < 3600)
        return fmt::format("{} min {:02} s", s / 60, s % 60);
    return fmt::format("{} h {:02} min", s / 3600, (s % 3600) / 60);
}

}  // namespace

std::string progress_text(int64_t done, int64_t total, double wall_seconds, int width) {
    const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0;
    // Floor keeps the last cell empty until every player is done: 999 of 1000 at width 20 fills
    // 19.
    const int filled = int(std::floor(part * width));
    std::string text =
        fmt::format("players {}/{} [{}{}] {:3.0f}%", done, total, std::string(size_t(filled), '#'),
                    std::string(size_t(width - filled), '-'), part * 100);
    // Both conditions keep the divisions by time and by rate off zero.
    if (done > 0 && wall_seconds > 0) {
        const double rate = double(done) / wall_seconds;
        text += fmt::format("  {:.1f}/s", rate);
        if (done < total)
            text += fmt::format("  {} left", duration_text(double(total - done) / rate));
        else
            text += fmt::format("  in {}", duration_text(wall_seconds));
    }
    return text;
}

ProgressBar::ProgressBar(std::FILE* out) : out_(out), tty_(isatty(fileno(out)) != 0) {}

void ProgressBar::show(int64_t done, int64_t total, double wall_seconds) {
    if (tty_) {
        // The escape clears what a longer previous line left to the right of the new one.
        fmt::print(out_, "\r{}\x1b[K", progress_text(done, total, wall_seconds));
    } else {
        // last_line_ starts far below zero, so the first call prints at once.
        if (wall_seconds - last_line_ < 10)
            return;
        last_line_ = wall_seconds;
        fmt::print(out_, "{}\n", progress_text(done, total, wall_seconds));
    }
    std::fflush(out_);
}

void ProgressBar::finish(int64_t done, int64_t total, double wall_seconds) {
    fmt::print(out_, "{}{}\n", tty_ ? "\r" : "", progress_text(done, total, wall_seconds));
    std::fflush(out_);
}

}  // namespace vexo::sim
