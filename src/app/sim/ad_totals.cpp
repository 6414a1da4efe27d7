/*
 * Sums the ad report's counters and paid values over currencies, tiers and formats, walking the
 * report on each call because no total is stored.
 */
#include "app/sim/ad_totals.h"

namespace vexo::sim {

int64_t AdTotals::value_micros(AdFormat format, Tier tier) const {
    int64_t sum = 0;
    for (const auto& [currency, micros] : data.row(format, tier).value_micros)
        sum += micros;
    return sum;
}

int64_t AdTotals::total(AdCounter counter) const {
    int64_t sum = 0;
    // The cast needs AdFormat's values to run from 0 without gaps.
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers)
            sum += count(AdFormat(f), tier, counter);
    return sum;
}

int64_t AdTotals::total_value_micros() const {
    int64_t sum = 0;
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers)
            sum += value_micros(AdFormat(f), tier);
    return sum;
}

bool AdTotals::from_json(const nlohmann::json& json, AdTotals& out) {
    std::string error;
    std::optional<AdReportData> data = AdReportData::from_json(json, error);
    if (!data)
        return false;
    // Reached only after a successful parse, so a failure leaves the caller's totals untouched.
    out.data = std::move(*data);
    return true;
}

AdTotals collect_ad_totals(Engine&) {
    return {AdReport::snapshot()};
}

}  // namespace vexo::sim
