#pragma once

#include <array>
#include <compare>
#include <vector>

#include "app/sim/player_record.h"

namespace vexo::sim {

// A level of a mode, as the game counts them (both from 0).
struct LevelKey {
    int mode = 0;
    int level = 0;
    auto operator<=>(const LevelKey&) const = default;
};

// How one level went over the whole population.
struct LevelStats {
    LevelKey key;
    int attempts = 0;
    int wins = 0;
    int deaths = 0;    // lost by health
    int give_ups = 0;  // left through the pause panel once the player's patience ran out
    int unfinished = 0;
    int players_reached = 0;          // players who played it at least once
    int players_quit = 0;             // players who stopped playing the game at it
    std::vector<double> win_seconds;  // sorted

    double win_rate() const { return attempts > 0 ? double(wins) / attempts : 0; }
};

// The q-quantile (0..1) of sorted values by nearest rank; 0 for none.
double quantile(const std::vector<double>& sorted, double q);

// Per level and mode, in that order.
std::vector<LevelStats> level_stats(const std::vector<PlayerRecord>& players);

// The whole population's figures.
struct RunTotals {
    int players = 0;
    int finished = 0;
    int quit = 0;
    int failed = 0;
    double game_hours = 0;
    double revenue = 0;
    int levels_won = 0;
    int levels_played = 0;
    std::array<autopilot::OfferTally, autopilot::kOfferKinds> offers{};
    AdTotals ads;

    double revenue_per_player_hour() const { return game_hours > 0 ? revenue / game_hours : 0; }
};

RunTotals run_totals(const std::vector<PlayerRecord>& players);

// A level record given up rather than lost by health: the pilot leaves only once the
// player's patience has run out.
bool gave_up(const PlayerRecord& player, const autopilot::LevelRecord& level);

}  // namespace vexo::sim
