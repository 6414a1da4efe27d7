/*
 * Looks up the shared ad objects for the placements and reports what is missing under the caller's
 * type name and object path. Lookups never stop the caller: they warn and hand back null, which
 * the caller has to test.
 */
#include "ads/placements/placement_support.h"

#include <fmt/format.h>

#include "ads/mediation/admob_ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo::placements {

AdmobAdsManager* ad_manager(const Component& caller) {
    AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    // Warns on each call, so a placement that retries logs each skipped ad.
    if (!manager)
        caller.engine().diagnostics().warn(
            fmt::format("{} on {}: no ad manager is running (it comes with the start-up scene); "
                        "the ad call is skipped",
                        caller.type().name(), caller.game_object().path()));
    return manager;
}

// Logged as an error, unlike the lookups' warnings.
void report_scene_fault(const Component& caller, std::string_view what) {
    caller.engine().diagnostics().error(
        fmt::format("{} on {}: {}", caller.type().name(), caller.game_object().path(), what));
}

Ref<MediationHandler> find_mediation_handler(const Component& caller) {
    MediationHandler* handler = caller.engine().world().find_object_of_type<MediationHandler>();
    // With none found, the returned Ref is built from null.
    if (!handler)
        caller.engine().diagnostics().warn(
            fmt::format("{} on {}: no ad-mediation object in the scene; its ad calls are skipped",
                        caller.type().name(), caller.game_object().path()));
    return Ref<MediationHandler>(handler);
}

}  // namespace vexo::placements
