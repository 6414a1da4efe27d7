#pragma once

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "ads/mediation/ad_report.h"

namespace vexo {
class Engine;
}

namespace vexo::sim {

// The ad figures of one player's run, and of many summed: the ad report's counts per
// format and tier, and the paid value. The one place that knows where the figures come
// from, so that a richer ad report changes this file only.
struct AdTotals {
    using Counts = std::array<int64_t, kAdCounterCount>;
    std::array<std::array<Counts, 3>, kAdFormatCount> counts{};
    // Paid value in micros of the plan's currency, per format and tier.
    std::array<std::array<int64_t, 3>, kAdFormatCount> value_micros{};

    int64_t count(AdFormat format, Tier tier, AdCounter counter) const {
        return counts[size_t(format)][size_t(tier)][size_t(counter)];
    }
    int64_t total(AdCounter counter) const;
    int64_t total_value_micros() const;
    void add(const AdTotals& other);
    bool operator==(const AdTotals&) const = default;

    // Only the format and tier pairs that saw anything.
    nlohmann::ordered_json to_json() const;
    // False when the JSON is not what to_json writes.
    static bool from_json(const nlohmann::json& json, AdTotals& out);
};

// What the ad report holds now, after one player's run on `engine`: each show is valued
// at its ad unit's paid value in the engine's fill plan (none when the plan raises no
// paid events).
AdTotals collect_ad_totals(Engine& engine);

}  // namespace vexo::sim
