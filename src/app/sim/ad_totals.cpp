#include "app/sim/ad_totals.h"

#include "ads/mediation/admob_ads_manager.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"

namespace vexo::sim {

namespace {

// The ad manager's unit for a format and tier: banners of every small kind share the
// banner units; the single-slot app-open manager counts under the high tier.
const std::string* unit_of(const AdmobId& id, AdFormat format, Tier tier) {
    const int t = int(tier);
    switch (format) {
        case AdFormat::Interstitial: {
            const std::string* units[] = {&id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM,
                                          &id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
                                          &id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM};
            return units[t];
        }
        case AdFormat::Video: {
            const std::string* units[] = {&id.ADMOB_VIDEO_AD_ID_HIGH_ECPM,
                                          &id.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM,
                                          &id.ADMOB_VIDEO_AD_ID_LOW_ECPM};
            return units[t];
        }
        case AdFormat::SmallBanner:
        case AdFormat::SmallAdaptiveBanner:
        case AdFormat::SmallSmartBanner: {
            const std::string* units[] = {&id.ADMOB_BANNER_AD_ID_HIGH__ECPM,
                                          &id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                                          &id.ADMOB_BANNER_AD_ID_LOW__ECPM};
            return units[t];
        }
        case AdFormat::MediumBanner: {
            const std::string* units[] = {&id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM,
                                          &id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
                                          &id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM};
            return units[t];
        }
        case AdFormat::Rewarded: {
            const std::string* units[] = {&id.ADMOB_REWARDED_AD_ID_High_ECPM,
                                          &id.ADMOB_REWARDED_AD_ID_Medium_ECPM,
                                          &id.ADMOB_REWARDED_AD_ID_Low_ECPM};
            return units[t];
        }
        case AdFormat::RewardedInterstitial: {
            const std::string* units[] = {&id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM,
                                          &id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
                                          &id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM};
            return units[t];
        }
        case AdFormat::AppOpen:
        case AdFormat::AppOpenManager: {
            const std::string* units[] = {&id.ADMOB_APPOPEN_AD_ID_HIGH_ECPM,
                                          &id.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM,
                                          &id.ADMOB_APPOPEN_AD_ID_LOW_ECPM};
            return units[t];
        }
    }
    return nullptr;
}

constexpr const char* kCounterNames[kAdCounterCount] = {"requests", "fills", "no_fills", "shows",
                                                        "rewards"};

}  // namespace

int64_t AdTotals::total(AdCounter counter) const {
    int64_t sum = 0;
    for (const auto& tiers : counts)
        for (const Counts& c : tiers)
            sum += c[size_t(counter)];
    return sum;
}

int64_t AdTotals::total_value_micros() const {
    int64_t sum = 0;
    for (const auto& tiers : value_micros)
        for (int64_t v : tiers)
            sum += v;
    return sum;
}

void AdTotals::add(const AdTotals& other) {
    for (size_t f = 0; f < counts.size(); ++f)
        for (size_t t = 0; t < 3; ++t) {
            for (size_t c = 0; c < kAdCounterCount; ++c)
                counts[f][t][c] += other.counts[f][t][c];
            value_micros[f][t] += other.value_micros[f][t];
        }
}

nlohmann::ordered_json AdTotals::to_json() const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers) {
            const Counts& c = counts[size_t(f)][size_t(tier)];
            const int64_t value = value_micros[size_t(f)][size_t(tier)];
            bool any = value != 0;
            for (int64_t n : c)
                any = any || n != 0;
            if (!any)
                continue;
            nlohmann::ordered_json row = {{"format", format_name(AdFormat(f))},
                                          {"tier", tier_name(tier)}};
            for (size_t i = 0; i < kAdCounterCount; ++i)
                row[kCounterNames[i]] = c[i];
            row["value_micros"] = value;
            rows.push_back(std::move(row));
        }
    return rows;
}

bool AdTotals::from_json(const nlohmann::json& json, AdTotals& out) {
    out = AdTotals{};
    if (!json.is_array())
        return false;
    for (const nlohmann::json& row : json) {
        if (!row.is_object() || !row.contains("format") || !row.contains("tier") ||
            !row["format"].is_string() || !row["tier"].is_string())
            return false;
        const std::optional<AdFormat> format = parse_format(row["format"].get<std::string>());
        const std::string tier_text = row["tier"].get<std::string>();
        int tier = -1;
        for (Tier t : kTiers)
            if (tier_name(t) == tier_text)
                tier = int(t);
        if (!format || tier < 0)
            return false;
        for (size_t i = 0; i < kAdCounterCount; ++i) {
            const auto it = row.find(kCounterNames[i]);
            if (it == row.end() || !it->is_number_integer())
                return false;
            out.counts[size_t(*format)][size_t(tier)][i] = it->get<int64_t>();
        }
        const auto value = row.find("value_micros");
        if (value == row.end() || !value->is_number_integer())
            return false;
        out.value_micros[size_t(*format)][size_t(tier)] = value->get<int64_t>();
    }
    return true;
}

AdTotals collect_ad_totals(Engine& engine) {
    AdTotals totals;
    const ads::FillPlan& plan = engine.service<ads::MobileAds>().plan();
    const AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers) {
            for (int c = 0; c < kAdCounterCount; ++c)
                totals.counts[size_t(f)][size_t(tier)][size_t(c)] =
                    AdReport::get(AdFormat(f), tier, AdCounter(c));
            const int64_t shows = AdReport::get(AdFormat(f), tier, AdCounter::Shows);
            if (shows == 0 || !manager || plan.paid_event == ads::PaidEvent::Never)
                continue;
            const std::string* unit = unit_of(manager->ADMOB_ID, AdFormat(f), tier);
            if (unit)
                totals.value_micros[size_t(f)][size_t(tier)] =
                    shows * plan.rule_for(*unit).value_micros;
        }
    return totals;
}

}  // namespace vexo::sim
