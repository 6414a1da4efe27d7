/*
 * Finds the tier of an ad unit by comparing its identifier with those the ad manager holds, one
 * table per tier. Nothing is cached, so each call sees the manager's current identifiers.
 */
#include "app/ad_unit_tier.h"

#include "ads/mediation/admob_ads_manager.h"

namespace vexo {

std::string ad_unit_tier(const std::string& unit_id) {
    const AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    // An empty identifier must stop here: it would equal any field left empty and be reported as
    // that field's tier.
    if (!manager || unit_id.empty())
        return {};
    const AdmobId& id = manager->ADMOB_ID;
    // The tables hold pointers to the manager's strings, which avoids copying them. Each has one
    // entry per ad format, so a new format needs a line in all three.
    const std::string* high[] = {
        &id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, &id.ADMOB_VIDEO_AD_ID_HIGH_ECPM,
        &id.ADMOB_BANNER_AD_ID_HIGH__ECPM,     &id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM,
        &id.ADMOB_REWARDED_AD_ID_High_ECPM,    &id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM,
        &id.ADMOB_APPOPEN_AD_ID_HIGH_ECPM};
    const std::string* medium[] = {
        &id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM, &id.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM,
        &id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM,     &id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
        &id.ADMOB_REWARDED_AD_ID_Medium_ECPM,    &id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
        &id.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM};
    const std::string* low[] = {
        &id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, &id.ADMOB_VIDEO_AD_ID_LOW_ECPM,
        &id.ADMOB_BANNER_AD_ID_LOW__ECPM,     &id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM,
        &id.ADMOB_REWARDED_AD_ID_Low_ECPM,    &id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM,
        &id.ADMOB_APPOPEN_AD_ID_LOW_ECPM};
    // Tiers are searched from high to low, so an identifier used in both high and low is reported
    // as "high".
    for (const std::string* unit : high)
        if (*unit == unit_id)
            return "high";
    for (const std::string* unit : medium)
        if (*unit == unit_id)
            return "medium";
    for (const std::string* unit : low)
        if (*unit == unit_id)
            return "low";
    return {};
}

}  // namespace vexo
