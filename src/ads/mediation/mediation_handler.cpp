/*
 * Publishes the ad operations to the type registry and implements the few parts of the handler
 * interface that do not depend on a concrete ad manager. Calls made through the registered names
 * land in the virtual methods of the derived handler, directly or by way of the short forwarding
 * methods. The load statuses are static, so resetting them affects every handler in the process.
 */
#include "ads/mediation/mediation_handler.h"

#include <iterator>
#include <string>
#include <vector>

namespace vexo {

void MediationHandler::describe(TypeBuilder<MediationHandler>& t) {
    using M = MediationHandler;
    // Scripts may name a banner's position: `top`, `bottom_left`, ...
    const std::vector<std::string> positions(std::begin(ads::kBannerPositionWords),
                                             std::end(ads::kBannerPositionWords));
    // Each word list belongs to the method registered just before it, so the two calls have to
    // stay together. Operations that take a reward callback are not registered.
    t.name("MediationHandler")
        .method("LoadSmallBanner", &M::LoadSmallBanner)
        .method("LoadMediumBanner", &M::LoadMediumBanner)
        .method("LoadSmallAdaptiveBanner", &M::LoadSmallAdaptiveBanner)
        .method("LoadInterstitial", &M::LoadInterstitial)
        .method("LoadVideo", &M::LoadVideo)
        .method("LoadRewardedVideo", &M::LoadRewardedVideo)
        .method("LoadRewardedInterstitial", &M::LoadRewardedInterstitial)
        .method("LoadAppOpenAd", &M::LoadAppOpenAd)
        .method("ShowInterstitial", &M::ShowInterstitial)
        .method("ShowVideo", &M::ShowVideo)
        .method("ShowSmallBanner", &M::ShowSmallBanner)
        .argument_words(positions)
        .method("ShowSmallAdaptiveBanner", &M::ShowSmallAdaptiveBanner)
        .argument_words(positions)
        .method("ShowSmallSmartBanner", &M::ShowSmallSmartBanner)
        .argument_words(positions)
        .method("ShowMediumBanner", &M::ShowMediumBanner)
        .argument_words(positions)
        .method("HideSmallBannerEvent", &M::HideSmallBannerEvent)
        .method("HideSmallAdaptiveBannerEvent", &M::HideSmallAdaptiveBannerEvent)
        .method("HideSmallSmartBannerEvent", &M::HideSmallSmartBannerEvent)
        .method("HideMediumBannerEvent", &M::HideMediumBannerEvent)
        .method("ShowAppOpenAd", &M::ShowAppOpenAd)
        .method("showLoading", &M::showLoading)
        .method("ShowSbanner", &M::ShowSbanner)
        .method("showSAdaptiveBanner", &M::showSAdaptiveBanner)
        .method("ShowMbanner", &M::ShowMbanner)
        .method("hideSmallBanner", &M::hideSmallBanner)
        .method("HideSmallAdaptiveBanner", &M::HideSmallAdaptiveBanner)
        .method("hideMediumBanner", &M::hideMediumBanner);
}

// Walks pointers to the static members so that the assignment reaches the statuses themselves. A
// status added for a new format has to be listed here too, or it would carry over into the next
// run.
void MediationHandler::reset_statuses() {
    for (AdLoadingStatus* status :
         {&iAdStatus, &smallBannerStatus, &smallAdaptiveBannerStatus, &smallSmartBannerStatus,
          &mediumBannerStatus, &vAdStatus, &rAdStatus, &riAdStatus, &aoAdStatus})
        *status = AdLoadingStatus::NotLoaded;
}

// When no ad is ready the callback is dropped, not kept for the ad being requested: the player
// gets no reward from this call, and the caller has to ask again later.
void MediationHandler::showRewardedVideoAd(RewardUserDelegate callback) {
    if (IsRewardedInterstitialAdReady())
        ShowRewardedInterstitialAd(std::move(callback));
    else
        LoadRewardedInterstitial();
}

}  // namespace vexo
