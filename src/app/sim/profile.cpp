#include "app/sim/profile.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/random.h"

namespace vexo::sim {

namespace {

uint64_t split_mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Mixed into the profile's stream ("profile"), apart from the game's and the pilot's.
constexpr uint64_t kProfileStream = 0x70726f66696c65ULL;

struct Band {
    double low, high;
};

// Skill bands overlap a little, so that "mid" players sometimes beat "low" ones.
constexpr Band kSkillBands[] = {{0.0, 0.4}, {0.3, 0.7}, {0.6, 1.0}};
// Mixed: 30 % low, 50 % mid, 20 % high (a casual game's players).
SkillMix mixed_skill(double draw) {
    return draw < 0.3 ? SkillMix::Low : draw < 0.8 ? SkillMix::Mid : SkillMix::High;
}

struct AttitudeBand {
    Band appetite;
    Band close_early;
};
constexpr AttitudeBand kAttitudeBands[] = {
    {{0.2, 0.6}, {0.4, 0.8}},  // averse: seldom takes an offer, often closes the ad early
    {{0.7, 1.3}, {0.1, 0.3}},  // neutral: about today's odds
    {{1.3, 2.0}, {0.0, 0.1}},  // keen: takes most offers, watches them out
};
// Mixed: 30 % averse, 50 % neutral, 20 % keen.
AttitudeMix mixed_attitude(double draw) {
    return draw < 0.3 ? AttitudeMix::Averse : draw < 0.8 ? AttitudeMix::Neutral : AttitudeMix::Keen;
}

double within(Band band, double draw) {
    return band.low + (band.high - band.low) * draw;
}

}  // namespace

std::optional<SkillMix> parse_skill_mix(std::string_view text) {
    for (SkillMix mix : {SkillMix::Low, SkillMix::Mid, SkillMix::High, SkillMix::Mixed})
        if (text == mix_name(mix))
            return mix;
    return std::nullopt;
}

std::optional<AttitudeMix> parse_attitude_mix(std::string_view text) {
    for (AttitudeMix mix :
         {AttitudeMix::Averse, AttitudeMix::Neutral, AttitudeMix::Keen, AttitudeMix::Mixed})
        if (text == mix_name(mix))
            return mix;
    return std::nullopt;
}

std::string_view mix_name(SkillMix mix) {
    switch (mix) {
        case SkillMix::Low:
            return "low";
        case SkillMix::Mid:
            return "mid";
        case SkillMix::High:
            return "high";
        case SkillMix::Mixed:
            return "mixed";
    }
    return "?";
}

std::string_view mix_name(AttitudeMix mix) {
    switch (mix) {
        case AttitudeMix::Averse:
            return "averse";
        case AttitudeMix::Neutral:
            return "neutral";
        case AttitudeMix::Keen:
            return "keen";
        case AttitudeMix::Mixed:
            return "mixed";
    }
    return "?";
}

double Profile::give_up_seconds() const {
    // From two minutes for the least patient to the bot's own ten.
    return 120 + 480 * patience;
}

int Profile::failures_before_quitting() const {
    return 1 + int(std::floor(std::clamp(patience, 0.0, 1.0) * 4.999));
}

autopilot::PlayerStyle Profile::style() const {
    autopilot::PlayerStyle style;
    // Skill 0.5 is the bot as it is; each end of the scale halves or doubles its pace.
    const float pace = float(std::exp2(1.0 - 2.0 * skill));
    style.reaction = pace;
    style.power_gap = pace;
    style.form_gap = pace;
    // A skilled player waits for a clean shot; a novice fires at anything roughly ahead.
    style.aim_cone = float(4 + 8 * (1 - skill));
    style.patience = give_up_seconds();
    style.offer_appetite = float(appetite);
    return style;
}

uint64_t player_seed(uint64_t run_seed, int64_t player_index) {
    const uint64_t seed = split_mix(run_seed ^ split_mix(uint64_t(player_index) + 1));
    return seed == 0 ? 1 : seed;
}

Profile draw_profile(uint64_t seed, SkillMix skill, AttitudeMix attitude) {
    Random random(split_mix(seed ^ kProfileStream));
    // Always the same six draws in the same order, whatever the mixes.
    const double skill_band = random.value();
    const double skill_draw = random.value();
    const double patience_draw = random.value();
    const double attitude_band = random.value();
    const double appetite_draw = random.value();
    const double close_draw = random.value();

    const SkillMix s = skill == SkillMix::Mixed ? mixed_skill(skill_band) : skill;
    const AttitudeMix a = attitude == AttitudeMix::Mixed ? mixed_attitude(attitude_band) : attitude;
    const AttitudeBand& band = kAttitudeBands[int(a)];
    Profile profile;
    profile.skill = within(kSkillBands[int(s)], skill_draw);
    profile.patience = patience_draw;
    profile.appetite = within(band.appetite, appetite_draw);
    profile.close_early = within(band.close_early, close_draw);
    return profile;
}

}  // namespace vexo::sim
