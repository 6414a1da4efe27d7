#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot/run_summary.h"
#include "app/sim/ad_totals.h"
#include "app/sim/profile.h"

namespace vexo::sim {

// How a player's run ended: it played what it was asked to (the levels or the minutes),
// the player stopped after failing one level too often, or the run failed (an exception,
// a level stuck past its time limit, a worker process that died).
enum class PlayerEnd { Finished, Quit, Failed };
std::string_view end_name(PlayerEnd end);

// Everything one simulated player did: what the results and the report are made of.
struct PlayerRecord {
    int64_t index = 0;
    uint64_t seed = 0;
    Profile profile;
    PlayerEnd end = PlayerEnd::Finished;
    std::string failure;  // what went wrong, when the run failed
    std::vector<autopilot::LevelRecord> levels;
    std::array<autopilot::OfferTally, autopilot::kOfferKinds> offers{};
    AdTotals ads;
    double game_seconds = 0;
    int coin_balance = 0;  // the save's coins at the end: picked up, rewarded, spent
    int shots = 0;
    int powers = 0;
    int form_changes = 0;

    int won() const;
    int lost() const;
    int coins_picked_up() const;
    int offers_taken() const;
    double revenue() const { return double(ads.total_value_micros()) / 1e6; }
    bool operator==(const PlayerRecord&) const = default;
};

// One line of JSON per player: what the workers write and `vexo sim merge` reads.
std::string record_line(const PlayerRecord& record);
// "" and `out` filled, or what is wrong with the line.
std::string parse_record_line(std::string_view line, PlayerRecord& out);

// A record for a player whose run could not be had at all.
PlayerRecord failed_record(int64_t index, uint64_t seed, const Profile& profile,
                           std::string failure);

}  // namespace vexo::sim
