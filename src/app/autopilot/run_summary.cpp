/*
 * Gathers the course of a run and turns it into the text shown at its end. Level totals are added
 * up from the stored records at each call, so they cannot drift from the rows printed below them,
 * while shots, powers, form changes and offers are counted as they happen. The table puts the
 * totals and the wrapped route first, then the levels, then the offers that were met.
 */
#include "app/autopilot/run_summary.h"

#include <fmt/format.h>

#include <algorithm>

namespace vexo::autopilot {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new one. The "?" is left for values outside the enum.
std::string_view offer_name(Offer offer) {
    switch (offer) {
        case Offer::IntroSkip:
            return "intro skip";
        case Offer::DoubleCoins:
            return "2X COINS";
        case Offer::FailDouble:
            return "double coins";
        case Offer::Road:
            return "road offer";
        case Offer::NextMode:
            return "next mode";
        case Offer::YellowCover:
            return "yellow cover";
    }
    return "?";
}

std::string_view outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Unfinished:
            return "unfinished";
    }
    return "?";
}

void RunSummary::add_step(std::string step) {
    route_.push_back(std::move(step));
}

void RunSummary::add_level(const LevelRecord& record) {
    levels_.push_back(record);
}

int RunSummary::won() const {
    int n = 0;
    for (const LevelRecord& r : levels_)
        n += r.outcome == Outcome::Won ? 1 : 0;
    return n;
}

int RunSummary::lost() const {
    return int(std::count_if(levels_.begin(), levels_.end(),
                             [](const LevelRecord& r) { return r.outcome == Outcome::Lost; }));
}

int RunSummary::unfinished() const {
    // Whatever is neither won nor lost: 5 levels with 3 won and 1 lost leave 1.
    return int(levels_.size()) - won() - lost();
}

int RunSummary::kills() const {
    int n = 0;
    for (const LevelRecord& r : levels_)
        n += r.kills;
    return n;
}

int RunSummary::coins() const {
    int n = 0;
    for (const LevelRecord& r : levels_)
        n += r.coins;
    return n;
}

// The first line gets no indent of its own, as the caller is expected to have filled those columns
// already. With width 24, indent 4 and the steps Startup, MainMenu, Play, the column goes 4, 11,
// 22 (11 + 11 + 2 is just 24), and Play wraps because 22 + 7 + 2 is 31. A step is never split, so
// a very long one can run past the width.
std::string RunSummary::route_text(size_t width, size_t indent) const {
    std::string out;
    size_t column = indent;
    for (size_t i = 0; i < route_.size(); ++i) {
        std::string piece = i == 0 ? route_[i] : " > " + route_[i];
        // Room is kept for the " >" that ends a wrapped line.
        if (i > 0 && column + piece.size() + 2 > width) {
            out += " >\n" + std::string(indent, ' ');
            // The separator was already written at the end of the previous line, so the step
            // starts the new one without it.
            piece = route_[i];
            column = indent;
        }
        out += piece;
        column += piece.size();
    }
    return out.empty() ? "-" : out;
}

std::string RunSummary::table() const {
    // Two spaces and a 16-column name make 18, the default indent of route_text, so wrapped route
    // lines start under the values.
    std::string out = fmt::format("Autopilot\n  {:<16}{}\n", "seed", seed_);
    const auto row = [&out](const char* name, const std::string& value) {
        out += fmt::format("  {:<16}{}\n", name, value);
    };
    row("levels played", std::to_string(levels_.size()));
    row("won", std::to_string(won()));
    row("lost", std::to_string(lost()));
    if (unfinished() > 0)
        row("unfinished", std::to_string(unfinished()));
    row("kills", std::to_string(kills()));
    row("coins", std::to_string(coins()));
    row("game time", fmt::format("{:.1f} s", game_time_));
    row("fire presses", std::to_string(shots_));
    row("super powers", std::to_string(powers_));
    row("form changes", std::to_string(form_changes_));
    row("route", route_text());
    if (!levels_.empty()) {
        // The widths must match those of the rows below; the 8 of "time" covers 6 for the number
        // and 2 for " s".
        out += fmt::format("\n  {:>3}  {:>5}  {:>4}  {:<10}  {:>5}  {:>5}  {:>8}\n", "#", "level",
                           "mode", "outcome", "kills", "coins", "time");
        for (size_t i = 0; i < levels_.size(); ++i) {
            const LevelRecord& r = levels_[i];
            // Levels are shown by the number on their button, one more than the game's index.
            out += fmt::format("  {:>3}  {:>5}  {:>4}  {:<10}  {:>5}  {:>5}  {:>6.1f} s\n", i + 1,
                               r.level + 1, r.mode, outcome_name(r.outcome), r.kills, r.coins,
                               r.seconds);
        }
    }
    bool heading = false;
    // Casting the counter to Offer needs the enumerators to run from 0 without gaps and
    // kOfferKinds to equal their count.
    for (int kind = 0; kind < kOfferKinds; ++kind) {
        const OfferTally& t = offers_[size_t(kind)];
        if (t.offered == 0)
            continue;
        // The heading waits for the first kind that was offered, so a run without offers prints no
        // empty table.
        if (!heading) {
            heading = true;
            out += fmt::format("\n  {:<14}  {:>7}  {:>7}  {:>7}  {:>4}\n", "offer", "offered",
                               "watched", "skipped", "paid");
        }
        out += fmt::format("  {:<14}  {:>7}  {:>7}  {:>7}  {:>4}\n", offer_name(Offer(kind)),
                           t.offered, t.watched, t.skipped, t.paid);
    }
    return out;
}

}  // namespace vexo::autopilot
