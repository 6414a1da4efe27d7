#pragma once

#include <functional>

#include "ads/mediation/ad_loading_status.h"
#include "ads/mediation/ads_sdk.h"
#include "platform/engine/component.h"

namespace vexo {

// The reward callback handed to the rewarded show operations.
using RewardUserDelegate = std::function<void()>;

// Every ad operation the game may ask for. Placements reach the one concrete handler
// (AdmobAdsManager) through its Instance or through a reference of this type.
class MediationHandler : public Reflected<MediationHandler> {
  public:
    static void describe(TypeBuilder<MediationHandler>& t);

    // One load status per format, process-wide.
    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus aoAdStatus = AdLoadingStatus::NotLoaded;
    static void reset_statuses();

    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsRewardedInterstitialAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsSmallAdaptiveBannerReady() = 0;
    virtual bool IsSmallSmartBannerReady() = 0;
    virtual bool IsVideoAdReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadSmallAdaptiveBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadVideo() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual void LoadAppOpenAd() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowVideo() = 0;
    virtual void ShowSmallBanner(ads::BannerPosition position) = 0;
    virtual void ShowSmallAdaptiveBanner(ads::BannerPosition position) = 0;
    virtual void ShowSmallSmartBanner(ads::BannerPosition position) = 0;
    virtual void ShowMediumBanner(ads::BannerPosition position) = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideSmallAdaptiveBannerEvent() = 0;
    virtual void HideSmallSmartBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    virtual void ShowRewardedVideo(RewardUserDelegate callback) = 0;
    virtual void ShowRewardedInterstitialAd(RewardUserDelegate callback) = 0;
    virtual void ShowAppOpenAd() = 0;
    virtual void showLoading() = 0;

    void ShowSbanner(ads::BannerPosition position) { ShowSmallBanner(position); }
    void showSAdaptiveBanner(ads::BannerPosition position) { ShowSmallAdaptiveBanner(position); }
    void ShowMbanner(ads::BannerPosition position) { ShowMediumBanner(position); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }
    // Despite its name this serves the rewarded interstitial: shown when one is ready,
    // otherwise one is requested and nothing is shown.
    void showRewardedVideoAd(RewardUserDelegate callback);
};

}  // namespace vexo
