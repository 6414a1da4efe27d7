#include "ads/mediation/ad_report.h"

#include <fmt/format.h>

namespace vexo {

namespace {
constexpr std::string_view kFormatNames[kAdFormatCount] = {
    "interstitial",       "video",           "small_banner", "small_adaptive_banner",
    "small_smart_banner", "medium_banner",   "rewarded",     "rewarded_interstitial",
    "app_open",           "app_open_manager"};
constexpr std::string_view kCounterNames[kAdCounterCount] = {"requests", "fills", "nofills",
                                                             "shows", "rewards"};
}  // namespace

std::string_view format_name(AdFormat format) {
    return kFormatNames[int(format)];
}

std::optional<AdFormat> parse_format(std::string_view name) {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (kFormatNames[i] == name)
            return AdFormat(i);
    return std::nullopt;
}

std::optional<AdCounter> parse_counter(std::string_view name) {
    for (int i = 0; i < kAdCounterCount; ++i)
        if (kCounterNames[i] == name)
            return AdCounter(i);
    return std::nullopt;
}

void AdReport::count(AdFormat format, Tier tier, AdCounter counter) {
    ++counts_[size_t(format)][size_t(tier)][size_t(counter)];
}

int64_t AdReport::get(AdFormat format, Tier tier, AdCounter counter) {
    return counts_[size_t(format)][size_t(tier)][size_t(counter)];
}

void AdReport::reset() {
    counts_ = {};
}

std::string AdReport::table() {
    std::string out =
        fmt::format("{:<22} {:<6} {:>8} {:>6} {:>8} {:>6} {:>7} {:>9}\n", "format", "tier",
                    "requests", "fills", "no-fills", "shows", "rewards", "fill rate");
    bool any = false;
    for (int f = 0; f < kAdFormatCount; ++f) {
        for (Tier tier : kTiers) {
            const Counts& c = counts_[size_t(f)][size_t(tier)];
            const int64_t requests = c[size_t(AdCounter::Requests)];
            const int64_t fills = c[size_t(AdCounter::Fills)];
            if (requests == 0 && fills == 0 && c[size_t(AdCounter::Shows)] == 0)
                continue;
            any = true;
            const std::string rate =
                requests > 0 ? fmt::format("{:.1f}%", 100.0 * double(fills) / double(requests))
                             : std::string("-");
            const bool single = AdFormat(f) == AdFormat::AppOpenManager;
            out += fmt::format("{:<22} {:<6} {:>8} {:>6} {:>8} {:>6} {:>7} {:>9}\n",
                               kFormatNames[f], single ? "-" : tier_name(tier), requests, fills,
                               c[size_t(AdCounter::NoFills)], c[size_t(AdCounter::Shows)],
                               c[size_t(AdCounter::Rewards)], rate);
        }
    }
    if (!any)
        out += "no ad was requested\n";
    return out;
}

}  // namespace vexo
