/*
 * Connects scene objects to the ad mediation handler, which each component looks up once in awake.
 * One component shows an interstitial on request; the other ties the medium banner to its object
 * being enabled and swaps the small banner back in afterwards. Without a handler, both do nothing.
 */
#include "ads/placements/ad_handlers.h"

#include "ads/placements/placement_support.h"
#include "platform/engine/engine.h"

namespace vexo {

namespace {
// The scenes at these build indices keep the small banner off after a medium banner.
bool keeps_small_banner_off(int build_index) {
    // Both ends are included: 2 and 5 keep it off, while 1 and 6 let it return.
    return build_index >= 2 && build_index <= 5;
}
}  // namespace

void AdsHandler::describe(TypeBuilder<AdsHandler>& t) {
    t.name("AdsHandler")
        .field("mediationHandler", &AdsHandler::mediationHandler)
        .method("showAD", &AdsHandler::showAD);
}

void AdsHandler::awake() {
    mediationHandler = placements::find_mediation_handler(*this);
}

void AdsHandler::showAD() {
    if (MediationHandler* handler = mediationHandler.get())
        handler->ShowInterstitial();
}

void MediumBannerHandler::describe(TypeBuilder<MediumBannerHandler>& t) {
    t.name("MediumBannerHandler").field("mediationHandler", &MediumBannerHandler::mediationHandler);
}

void MediumBannerHandler::awake() {
    mediationHandler = placements::find_mediation_handler(*this);
}

void MediumBannerHandler::on_enable() {
    if (MediationHandler* handler = mediationHandler.get())
        handler->ShowMediumBanner(ads::BannerPosition::BottomLeft);
}

void MediumBannerHandler::on_disable() {
    MediationHandler* handler = mediationHandler.get();
    if (!handler)
        return;
    // Hiding comes before the scene test, so the medium banner goes away in every scene and the
    // test decides only about the small one.
    handler->HideMediumBannerEvent();
    if (keeps_small_banner_off(engine().scenes().active_build_index()))
        return;
    engine().log().log("Hiding medium banner and showing small banner");
    handler->ShowSmallBanner(ads::BannerPosition::Top);
}

}  // namespace vexo
