/*
 * Collects the low-tier unit ids of seven ad formats from the manager's identifier record and
 * builds the play fill plan from them.
 */
#include "app/scenario/play_plan.h"

#include "ads/mediation/admob_ads_manager.h"

namespace vexo {

ads::FillPlan play_fill_plan(const AdmobAdsManager* manager) {
    std::vector<std::string> low_units;
    // A null manager is allowed: the list then stays empty.
    if (manager) {
        const AdmobId& ids = manager->ADMOB_ID;
        low_units = {
            ids.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, ids.ADMOB_VIDEO_AD_ID_LOW_ECPM,
            ids.ADMOB_BANNER_AD_ID_LOW__ECPM,     ids.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM,
            ids.ADMOB_REWARDED_AD_ID_Low_ECPM,    ids.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM,
            ids.ADMOB_APPOPEN_AD_ID_LOW_ECPM};
    }
    return ads::FillPlan::for_play(low_units);
}

}  // namespace vexo
