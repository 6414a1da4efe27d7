/*
 * Registers the ad behaviours with the global type registry and clears static ad state between
 * runs in one process.
 */
#include "ads/mediation/register_ads_mediation_types.h"

#include "ads/mediation/ad_report.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/app_open_ad_manager.h"
#include "ads/mediation/constantss.h"

namespace vexo {

void register_ads_mediation_types() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<MediationHandler>();
    registry.add<AdmobAdsManager>();
    registry.add<AppOpenAdManager>();
}

void reset_ad_state_for_tests() {
    MediationHandler::reset_statuses();
    Constantss::reset();
    AdmobAdsManager::reset_process_state();
    // Only the reference is dropped; the next Instance call then makes a new manager.
    AppOpenAdManager::instance = nullptr;
    AdReport::reset();
}

}  // namespace vexo
