#pragma once

#include <optional>
#include <string_view>

namespace vexo {

// The three eCPM tiers of every ad format's waterfall, from the best-paying unit down.
enum class Tier { High = 0, Medium = 1, Low = 2 };

inline constexpr Tier kTiers[] = {Tier::High, Tier::Medium, Tier::Low};

constexpr std::string_view tier_name(Tier tier) {
    return tier == Tier::High ? "high" : tier == Tier::Medium ? "medium" : "low";
}

constexpr std::optional<Tier> tier_from_name(std::string_view name) {
    for (Tier tier : kTiers)
        if (tier_name(tier) == name)
            return tier;
    return std::nullopt;
}

// A format's three process-wide tier flags. Exactly one is meant to be true; the tier in
// use is the first true one, high before medium before low.
struct TierFlags {
    bool& high;
    bool& medium;
    bool& low;

    std::optional<Tier> in_use() const {
        if (high)
            return Tier::High;
        if (medium)
            return Tier::Medium;
        if (low)
            return Tier::Low;
        return std::nullopt;
    }
    bool is(Tier tier) const { return flag(tier); }
    bool& flag(Tier tier) const {
        return tier == Tier::High ? high : tier == Tier::Medium ? medium : low;
    }
    void only(Tier tier) const {
        high = tier == Tier::High;
        medium = tier == Tier::Medium;
        low = tier == Tier::Low;
    }
};

}  // namespace vexo
