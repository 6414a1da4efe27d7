#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/autopilot/player_style.h"

namespace vexo::sim {

// Where the population's skill and ad attitude are drawn from (docs/sim.md).
enum class SkillMix { Low, Mid, High, Mixed };
enum class AttitudeMix { Averse, Neutral, Keen, Mixed };

std::optional<SkillMix> parse_skill_mix(std::string_view text);
std::optional<AttitudeMix> parse_attitude_mix(std::string_view text);
std::string_view mix_name(SkillMix mix);
std::string_view mix_name(AttitudeMix mix);

// One simulated player's traits, each in [0, 1] unless said otherwise.
struct Profile {
    double skill = 0.5;      // aim, reaction, how often powers and form changes come
    double patience = 1;     // how long a level is borne, and how many failures in a row
    double appetite = 1;     // scales the chance of taking an ad offer (0 .. 2)
    double close_early = 0;  // chance of closing a full-screen ad before its end
    bool operator==(const Profile&) const = default;

    // Game seconds before a level that has not ended is given up.
    double give_up_seconds() const;
    // Levels lost or given up in a row at one level before the player stops playing.
    int failures_before_quitting() const;
    autopilot::PlayerStyle style() const;
};

// The player's own seed, from the run's seed and the player's place in the population;
// never 0 (which `vexo play` reads as "pick one").
uint64_t player_seed(uint64_t run_seed, int64_t player_index);

// The profile a player's seed draws; the same seed and mixes always give the same one.
Profile draw_profile(uint64_t player_seed, SkillMix skill, AttitudeMix attitude);

}  // namespace vexo::sim
