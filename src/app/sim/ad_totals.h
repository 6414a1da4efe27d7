#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "ads/mediation/ad_report.h"

namespace vexo {
class Engine;
}

namespace vexo::sim {

// The ad figures of one player's run, and of many summed: the ad report's snapshot (counts,
// paid value and latencies per format and tier). The one place that knows where the
// figures come from, so that the report's next change touches this file only.
struct AdTotals {
    AdReportData data;

    int64_t count(AdFormat format, Tier tier, AdCounter counter) const {
        return data.get(format, tier, counter);
    }
    // Paid value in micros, every currency summed (the plans name one).
    int64_t value_micros(AdFormat format, Tier tier) const;
    int64_t total(AdCounter counter) const;
    int64_t total_value_micros() const;
    void add(const AdTotals& other) { data.merge(other.data); }
    bool operator==(const AdTotals&) const = default;

    nlohmann::json to_json() const { return data.to_json(); }
    // False when the JSON is not a report snapshot.
    static bool from_json(const nlohmann::json& json, AdTotals& out);
};

// The ad report after one player's run: the paid events' values, as the fill plan set them.
AdTotals collect_ad_totals(Engine& engine);

}  // namespace vexo::sim
