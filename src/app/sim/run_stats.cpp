/*
 * Sums player records into figures per level and for the whole population. In level_stats each
 * attempt lands in exactly one of wins, unfinished, give-ups and deaths, so those four add up to
 * the attempts. It also sorts the win times, which quantile relies on.
 */
#include "app/sim/run_stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vexo::sim {

using autopilot::Outcome;

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty())
        return 0;
    // Four values and q 0.5 give rank 2, so index 1. A q of 0 gives rank 0, which the clamp lifts
    // to 1 so that the subtraction cannot wrap.
    const double rank = std::ceil(q * double(sorted.size()));
    const size_t at = size_t(std::clamp(rank, 1.0, double(sorted.size()))) - 1;
    return sorted[at];
}

bool gave_up(const PlayerRecord& player, const autopilot::LevelRecord& level) {
    // The length of a lost level decides: from exactly give_up_seconds on it is given up, below
    // that it is a death.
    return level.outcome == Outcome::Lost && level.seconds >= player.profile.give_up_seconds();
}

std::vector<LevelStats> level_stats(const std::vector<PlayerRecord>& players) {
    std::map<LevelKey, LevelStats> by_level;
    for (const PlayerRecord& p : players) {
        // A player who tries one level three times adds three attempts but only one to
        // players_reached, hence the set.
        std::set<LevelKey> reached;
        for (const autopilot::LevelRecord& l : p.levels) {
            const LevelKey key{l.mode, l.level};
            LevelStats& s = by_level[key];
            s.key = key;
            ++s.attempts;
            reached.insert(key);
            if (l.outcome == Outcome::Won) {
                ++s.wins;
                s.win_seconds.push_back(l.seconds);
            } else if (l.outcome == Outcome::Unfinished) {
                ++s.unfinished;
            } else if (gave_up(p, l)) {
                ++s.give_ups;
            } else {
                ++s.deaths;
            }
        }
        for (const LevelKey& key : reached)
            ++by_level[key].players_reached;
        // The last record is the level the player stopped at. A player who quit before any level
        // has none and is counted at no level.
        if (p.end == PlayerEnd::Quit && !p.levels.empty())
            ++by_level[{p.levels.back().mode, p.levels.back().level}].players_quit;
    }
    std::vector<LevelStats> out;
    // The map's order, mode first and then level, becomes the order of the result.
    for (auto& [key, s] : by_level) {
        std::sort(s.win_seconds.begin(), s.win_seconds.end());
        out.push_back(std::move(s));
    }
    return out;
}

RunTotals run_totals(const std::vector<PlayerRecord>& players) {
    RunTotals t;
    for (const PlayerRecord& p : players) {
        ++t.players;
        t.finished += p.end == PlayerEnd::Finished ? 1 : 0;
        t.quit += p.end == PlayerEnd::Quit ? 1 : 0;
        t.failed += p.end == PlayerEnd::Failed ? 1 : 0;
        t.game_hours += p.game_seconds / 3600;
        t.revenue += p.revenue();
        t.levels_won += p.won();
        t.levels_played += int(p.levels.size());
        for (size_t k = 0; k < t.offers.size(); ++k) {
            t.offers[k].offered += p.offers[k].offered;
            t.offers[k].watched += p.offers[k].watched;
            t.offers[k].skipped += p.offers[k].skipped;
            t.offers[k].paid += p.offers[k].paid;
        }
        t.ads.add(p.ads);
    }
    return t;
}

}  // namespace vexo::sim
