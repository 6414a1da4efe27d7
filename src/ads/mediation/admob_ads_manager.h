/*
 * Holds three ad slots for each of nine formats, together with the flags for the current tier and
 * the events that repeat a load one tier down. Tier flags and reload events are static, so they
 * outlast a manager and go back to their start values through reset_process_state(); ad objects
 * and bound flags belong to the instance. Public handlers exist per tier, while the private steps
 * take the tier as an argument. awake() has to run before anything that reaches the SDK.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/admob_ga_events.h"
#include "ads/mediation/admob_id.h"
#include "ads/mediation/analytics_switch.h"
#include "ads/mediation/mediation_handler.h"
#include "ads/mediation/reload_event.h"
#include "ads/mediation/tier.h"
#include "platform/engine/static_ref.h"

namespace vexo {

struct BannerKind;

// The ad manager: sits in the start-up scene, survives every scene load, initialises the
// ads SDK on its first frame and serves every format through a high/medium/low waterfall.
// The formats live in their own files: interstitial and video (admob_interstitial.cpp,
// admob_video.cpp), rewarded video and rewarded interstitial (admob_rewarded*.cpp),
// app-open (admob_app_open.cpp) and banners (admob_banners.cpp).
//
// SDK events arrive on the SDK's thread. Most handlers only post their step to the main
// thread; the ones that act in the SDK's callback say so.
class AdmobAdsManager : public Reflected<AdmobAdsManager, MediationHandler>,
                        public AdmobAdsManagerFlags {
  public:
    static void describe(TypeBuilder<AdmobAdsManager>& t);
    AdmobAdsManager();
    ~AdmobAdsManager() override;

    // ---- Process-wide state ----
    static inline StaticRef<AdmobAdsManager> Instance;
    // One delegate for the whole process, not one per tier or format. reset_process_state()
    // empties it so that a callback from an earlier run cannot be called in the next.
    static inline RewardUserDelegate NotifyReward;
    static inline bool Ads_Purchase = false;
    // Static, as is the medium banner's flag, so both outlast a manager and are cleared by
    // reset_process_state(). The adaptive and smart banners keep theirs per instance.
    static inline bool isSmallBannerLoaded = false;
    static inline bool isMediumBannerLoaded = false;

    // Tier flags, high / medium / low per format.
    static inline bool Interstitial_High = true, Interstitial_Medium = false,
                       Interstitial_Low = false;
    // The three bools of a format are one choice of tier. They start as true, false, false, the
    // state that only(Tier::High) restores in reset_process_state(). Change them together, so that
    // no two tiers count as current.
    static inline bool Video_High_Ecpm = true, Video_Medium_Ecpm = false, Video_Low_Ecpm = false;
    static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false,
                       SmallBanner_LowEcpm = false;
    static inline bool smallAdaptiveBanner_High_Ecpm = true,
                       SmallAdaptiveBanner_Medium_Ecpm = false,
                       SmallAdaptiveBanner_Low_Ecpm = false;
    static inline bool SmallSmartBanner_High_Ecpm = true, SmallSmartBanner_Medium_Ecpm = false,
                       SmallSmartBanner_Low_Ecpm = false;
    static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false,
                       MediumBanner_Low_Ecpm = false;
    static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false,
                       RewardVideo_Low_Ecpm = false;
    static inline bool appOpen_High = true, appOpen_Medium = false, appOpen_Low = false;
    static inline bool RewardInterstitial_High_ECPM = true, RewardInterstitial_Medium_Ecpm = false,
                       RewardInterstitial_Low_Ecpm = false;

    // Reload events: a failed tier fires them to load again one tier down.
    using Reload = ReloadEvent<AdmobAdsManager>;
    // If the high tier finds no ad, the medium event asks again, and if that fails too, the low
    // one does, so one request by the game can become three requests to the SDK. Being static,
    // these events keep their handlers after a manager is gone, until the handlers are removed or
    // reset_process_state() clears them.
    static inline Reload mediumECPM, lowEcpm;
    static inline Reload videomediumEcpm, videoLowEcpm;
    static inline Reload SmallBannerMediumECPM, SmallBannerLowEcpm;
    static inline Reload SmallAdaptivebannerMediumEcpm, SmallAdaptivebannerLowEcpm;
    static inline Reload SmallsmartBannermediumEcpm, SmallsmartBannerLowEcpm;
    static inline Reload MediumbannerMediumEcpm, MediumbannerLowEcpm;
    static inline Reload RewardVideoMediumECPM, RewardVideoLowECPM;
    static inline Reload appOpenMediumECPM, appOpenLowECPM;
    static inline Reload RewardInterstitialMediumECPM, RewardInterstitialLowECPM;

    // Back to the values at start, for a new run in the same process.
    static void reset_process_state();

    // The order high, medium, low is what ties a bool to its tier; swapping two of them would
    // still compile. reset_process_state() changes the flags through the returned value, so the
    // result must refer to the statics, not copy them.
    static TierFlags interstitial_flags() {
        return {Interstitial_High, Interstitial_Medium, Interstitial_Low};
    }
    static TierFlags video_flags() { return {Video_High_Ecpm, Video_Medium_Ecpm, Video_Low_Ecpm}; }
    static TierFlags rewarded_flags() {
        return {RewardVideo_High_ECPM, RewardVideo_Medium_Ecpm, RewardVideo_Low_Ecpm};
    }
    static TierFlags rewarded_interstitial_flags() {
        return {RewardInterstitial_High_ECPM, RewardInterstitial_Medium_Ecpm,
                RewardInterstitial_Low_Ecpm};
    }
    // The banner kinds have no such accessor here, so a new banner flag must be added by hand to
    // the list in reset_process_state().
    static TierFlags app_open_flags() { return {appOpen_High, appOpen_Medium, appOpen_Low}; }

    // ---- Scene data and state ----
    bool ADs_Test = false;
    // Marks that one of the manager's own full-screen ads covered the game. on_application_pause()
    // clears it on the next resume outside build index 0 and leaves the banners up that time, so
    // it has to be set anew for each ad shown.
    bool ForeGroundedAD = false;
    AdmobId AndroidAdmob_ID, IosAndroid_ID, TestAdmob_ID;
    // Written by awake() from TestAdmob_ID or AndroidAdmob_ID, depending on ADs_Test. A value
    // given to it earlier is overwritten.
    AdmobId ADMOB_ID;

    // CreateAdsObjects() puts a fresh object in each tier's slot and clears its bound flag. Code
    // that replaces one elsewhere has to do the same, or the new object is taken for one that
    // already has handlers.
    std::shared_ptr<ads::InterstitialAd> interstitial, interstitial2, interstitial3;
    std::shared_ptr<ads::InterstitialAd> videoAd, videoAd2, videoAd3;
    std::shared_ptr<ads::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM,
        SmallBanner_Low_ECPM;
    std::shared_ptr<ads::BannerView> SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm,
        SmallAdaptiveBannerLowEcpm;
    std::shared_ptr<ads::BannerView> SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm,
        SmallSmartBannerLowEcpm;
    std::shared_ptr<ads::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm,
        MediumBannerLowEcpm;
    // Built ahead of loading by CreateAdsObjects(), like the interstitials, so an object in a slot
    // does not mean that an ad has loaded.
    std::shared_ptr<ads::RewardedAd> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm,
        rewardBasedVideoLowEcpm;
    // Declared high, low, medium, not in tier order. Go through app_open_slot() instead of relying
    // on position.
    std::shared_ptr<ads::AppOpenAd> appOpenAdHigh, appOpenAdLow, appOpenAdMedium;
    bool isShowingAppOpenAd = false;
    // Wall-clock time, not to be compared with report_now(), which is game time.
    double AppOpenAdloadTime = 0;  // UTC seconds since the epoch
    bool canShowAppOpen = true;
    // Any one of these being true makes a resume hide the small and medium banners, so a flag left
    // set after its ad is gone would go on hiding them.
    bool appopenHighECPMLoaded = false, appopenMediumECPMLoaded = false,
         appopenLowECPMLoaded = false;
    // Unlike the interstitials, these objects are handed over by the load callbacks, so a slot is
    // filled by a finished load and not ahead of it.
    std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAdHighECPM,
        rewardedInterstitialAdMediumECPM, rewardedInterstitialAdLowECPM;
    bool rewardedInterstitialHighECPMLoaded = false, rewardedInterstitialMediumECPMLoaded = false,
         rewardedInterstitialLowECPMLoaded = false;
    // Per manager, so a new manager starts with both false; reset_process_state() does not touch
    // them.
    bool isSmallAdaptiveBannerLoaded = false, isSmallSmartBannerLoaded = false;
    // Set when MediationAdapterConsent() meets a ready adapter whose class name contains MobileAds
    // or a non-empty second network marker. The SDK reporting that it has initialised does not set
    // it by itself.
    bool isAdmobInitialized = false;

    // ---- Engine hooks ----
    void awake() override;
    void start() override;
    void on_application_pause(bool paused) override;
    void on_destroy() override;

    // ---- Lifecycle ----
    void initAdmob();
    void Init();
    void MediationAdapterConsent(const std::string& AdapterClassname);
    // Gives up whatever the six interstitial and rewarded slots held, loaded ads included. Each
    // old object is passed to the report first, so that its open requests do not stay pending.
    void CreateAdsObjects();
    void showLoading() override;
    void hideLoading();

    // ---- Interstitial ----
    void LoadInterstitial() override;
    bool IsInterstitialAdReady() override;
    void ShowInterstitial() override;
    void BindIntertitialEvents();
    void BindIntertitial2Events();
    void BindIntertitial3Events();
    void HandleOnAdLoaded();
    // The error is passed by reference. A handler that posts its step must copy what it needs,
    // since the posted step may run after the callback has returned.
    void HandleOnAdFailedToLoad(const ads::AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLoaded2();
    void HandleOnAdFailedToLoad2(const ads::AdError& args);
    void HandleOnAdOpened2();
    void HandleOnAdClosed2();
    void HandleOnAdLoaded3();
    void HandleOnAdFailedToLoad3(const ads::AdError& args);
    void HandleOnAdOpened3();
    void HandleOnAdClosed3();

    // ---- Video interstitial ----
    void LoadVideo() override;
    bool IsVideoAdReady() override;
    void ShowVideo() override;
    void BindVideoEvents();
    void BindVideo2Events();
    void BindVideo3Events();
    void Video_HandleOnAdLoaded();
    void Video_HandleOnAdFailedToLoad(const ads::AdError& args);
    void Video_HandleOnAdOpened();
    void Video_HandleOnAdClosed();
    void Video_HandleOnAdLoaded2();
    void Video_HandleOnAdFailedToLoad2(const ads::AdError& args);
    void Video_HandleOnAdOpened2();
    void Video_HandleOnAdClosed2();
    void Video_HandleOnAdLoaded3();
    void Video_HandleOnAdFailedToLoad3(const ads::AdError& args);
    void Video_HandleOnAdOpened3();
    void Video_HandleOnAdClosed3();

    // ---- Rewarded video ----
    void LoadRewardedVideo() override;
    bool IsRewardedAdReady() override;
    void ShowRewardedVideo(RewardUserDelegate callback) override;
    // Registered by string in describe(), as are EventGiveReward and chk, so a search for C++
    // callers alone does not show whether they are used.
    void ShowRewardedVideoBtnEvent();
    void EventGiveReward();
    void chk(int z);
    void BindRewardedEvents();
    void BindRewardedEvents2();
    void BindRewardedEvents3();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const ads::AdError& args);
    void HandleRewardBasedVideoOpened();
    void HandleRewardedAdFailedToShow(const ads::AdError& args);
    void HandleRewardBasedVideoRewarded(const ads::Reward& args);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLoaded2();
    void HandleRewardBasedVideoFailedToLoad2(const ads::AdError& args);
    void HandleRewardBasedVideoOpened2();
    void HandleRewardedAdFailedToShow2(const ads::AdError& args);
    void HandleRewardBasedVideoRewarded2(const ads::Reward& args);
    void HandleRewardBasedVideoClosed2();
    void HandleRewardBasedVideoLoaded3();
    void HandleRewardBasedVideoFailedToLoad3(const ads::AdError& args);
    void HandleRewardBasedVideoOpened3();
    void HandleRewardedAdFailedToShow3(const ads::AdError& args);
    void HandleRewardBasedVideoRewarded3(const ads::Reward& args);
    void HandleRewardBasedVideoClosed3();

    // ---- Rewarded interstitial ----
    void LoadRewardedInterstitial() override;
    bool IsRewardedInterstitialAdReady() override;
    void ShowRewardedInterstitialAd(RewardUserDelegate callback) override;
    using RewardedInterstitialPtr = std::shared_ptr<ads::RewardedInterstitialAd>;
    // One callback carries both outcomes, hence an ad and an error pointer in place of separate
    // loaded and failed handlers. The manager has to store the ad in its slot to rely on it after
    // the callback.
    void adLoadCallbackHighECPM(RewardedInterstitialPtr ad, const ads::AdError* error);
    void adLoadCallbackMediumECPM(RewardedInterstitialPtr ad, const ads::AdError* error);
    void adLoadCallbackLowECPM(RewardedInterstitialPtr ad, const ads::AdError* error);
    void RewardedInterstitialHandleAdFailedToPresentHighECPM(const ads::AdError& error);
    void RewardedInterstitialHandleAdDidPresentHighECPM();
    void RewardedInterstitialHandleAdDidDismissHighECPM();
    void RewardedInterstitialHandlePaidEventHighECPM(const ads::AdValue& value);
    void RewardedInterstitialHandleAdFailedToPresentMediumECPM(const ads::AdError& error);
    void RewardedInterstitialHandleAdDidPresentMediumECPM();
    void RewardedInterstitialHandleAdDidDismissMediumECPM();
    void RewardedInterstitialHandlePaidEventMediumECPM(const ads::AdValue& value);
    void RewardedInterstitialHandleAdFailedToPresentLowECPM(const ads::AdError& error);
    void RewardedInterstitialHandleAdDidPresentLowECPM();
    void RewardedInterstitialHandleAdDidDismissLowECPM();
    void RewardedInterstitialHandlePaidEventLowECPM(const ads::AdValue& value);
    void userEarnedRewardCallback(const ads::Reward& reward);

    // ---- App-open ----
    void LoadAppOpenAd() override;
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd() override;
    using AppOpenPtr = std::shared_ptr<ads::AppOpenAd>;
    void appOpenAdLoadCallbackHighECPM(AppOpenPtr ad, const ads::AdError* error);
    void appOpenAdLoadCallbackMediumECPM(AppOpenPtr ad, const ads::AdError* error);
    void appOpenAdLoadCallbackLowECPM(AppOpenPtr ad, const ads::AdError* error);
    void BindAppOpenEventsHighECPM();
    void BindAppOpenEventsMediumECPM();
    void BindAppOpenEventsLowECPM();
    void HandleAppOpenAdDidDismissFullScreenContentHighECPM();
    void HandleAppOpenAdFailedToPresentFullScreenContentHighECPM(const ads::AdError& error);
    void HandleAppOpenAdDidPresentFullScreenContentHighECPM();
    void HandleAppOpenAdDidRecordImpressionHighECPM();
    // report_full_screen_ad() attaches its own paid handler to an ad for the report. Where it is
    // attached, calling AdReport::paid() from here too would count the value twice.
    void HandleAppOpenPaidEventHighECPM(const ads::AdValue& value);
    void HandleAppOpenAdDidDismissFullScreenContentMediumECPM();
    void HandleAppOpenAdFailedToPresentFullScreenContentMediumECPM(const ads::AdError& error);
    void HandleAppOpenAdDidPresentFullScreenContentMediumECPM();
    void HandleAppOpenAdDidRecordImpressionMediumECPM();
    void HandleAppOpenPaidEventMediumECPM(const ads::AdValue& value);
    void HandleAppOpenAdDidDismissFullScreenContentLowECPM();
    void HandleAppOpenAdFailedToPresentFullScreenContentLowECPM(const ads::AdError& error);
    void HandleAppOpenAdDidPresentFullScreenContentLowECPM();
    void HandleAppOpenAdDidRecordImpressionLowECPM();
    void HandleAppOpenPaidEventLowECPM(const ads::AdValue& value);

    // ---- Banners ----
    void LoadSmallBanner() override;
    void LoadSmallAdaptiveBanner() override;
    void LoadSmallSmartBanner();
    void LoadMediumBanner() override;
    void ShowSmallBanner(ads::BannerPosition position) override;
    void ShowSmallAdaptiveBanner(ads::BannerPosition position) override;
    void ShowSmallSmartBanner(ads::BannerPosition position) override;
    void ShowMediumBanner(ads::BannerPosition position) override;
    void HideSmallBannerEvent() override;
    void HideSmallAdaptiveBannerEvent() override;
    void HideSmallSmartBannerEvent() override;
    void HideMediumBannerEvent() override;
    bool IsSmallBannerReady() override;
    bool IsSmallAdaptiveBannerReady() override;
    bool IsSmallSmartBannerReady() override;
    bool IsMediumBannerReady() override;

    // The marker that names the second mediated network's adapter (a build setting).
    const std::string& second_network_marker() const { return second_network_marker_; }

  private:
    friend struct BannerKind;
    // Cleared when the manager is destroyed, so that SDK callbacks still in flight drop
    // their work instead of reaching a dead manager.
    struct Life {
        // Null once on_destroy() or the destructor has run. Callbacks hold the Life block and must
        // test this before they use the manager.
        AdmobAdsManager* self;
    };

    ads::MobileAds& sdk() { return *sdk_; }
    // Game time, for the ad report's latencies.
    double report_now() { return sdk_->engine().clock().unscaled_time(); }
    // True on a carrier or local network; every other state counts as offline.
    bool online() const;
    bool ads_allowed() const;
    void log(std::string_view line);    // through Logging.Log
    void debug(std::string_view line);  // straight to the debug log
    void raise(AdmobGAEvents event);
    // Runs `step` on the main thread when the SDK's queue is next drained.
    void post(std::function<void()> step);
    // Wraps a handler so that it does nothing once the manager is gone.
    template <class... Args>
    std::function<void(Args...)> guard(void (AdmobAdsManager::*handler)(Args...));

    // Interstitial and video steps, by tier.
    std::shared_ptr<ads::InterstitialAd>& interstitial_slot(Tier tier);
    const std::string& interstitial_unit(Tier tier) const;
    // Goes with interstitial_bound_[tier]: binding the same object twice would run each handler
    // twice per event.
    void bind_interstitial(Tier tier);
    void interstitial_loaded(Tier tier);
    void interstitial_failed(Tier tier, const ads::AdError& error);
    void interstitial_opened(Tier tier);
    void interstitial_closed(Tier tier);
    // Returns the slot itself, so assigning to the result replaces the object, as
    // CreateAdsObjects() does through interstitial_slot(). Copy the shared_ptr first if the old
    // object must outlive the assignment.
    std::shared_ptr<ads::InterstitialAd>& video_slot(Tier tier);
    const std::string& video_unit(Tier tier) const;
    void bind_video(Tier tier);
    void video_loaded(Tier tier);
    void video_failed(Tier tier, const ads::AdError& error);
    void video_opened(Tier tier);
    void video_closed(Tier tier);

    // Rewarded video steps.
    std::shared_ptr<ads::RewardedAd>& rewarded_slot(Tier tier);
    const std::string& rewarded_unit(Tier tier) const;
    void bind_rewarded(Tier tier);
    void rewarded_loaded(Tier tier);
    void rewarded_failed(Tier tier, const ads::AdError& error);
    void rewarded_opened(Tier tier);
    void rewarded_failed_to_show(Tier tier);
    void rewarded_earned(Tier tier);
    void rewarded_closed(Tier tier);

    // Rewarded interstitial.
    RewardedInterstitialPtr& rewarded_interstitial_slot(Tier tier);
    // An accessor for the tier's flag, not an event step like interstitial_loaded() or
    // rewarded_loaded(); assign to the result to change the flag.
    bool& rewarded_interstitial_loaded(Tier tier);
    void request_rewarded_interstitial(Tier tier);
    void rewarded_interstitial_load_result(Tier tier, RewardedInterstitialPtr ad,
                                           const ads::AdError* error);
    void rewarded_interstitial_failed_to_present(Tier tier, const ads::AdError& error);
    void rewarded_interstitial_presented(Tier tier);
    void rewarded_interstitial_dismissed(Tier tier);
    void rewarded_interstitial_paid(Tier tier);

    // App-open.
    AppOpenPtr& app_open_slot(Tier tier);
    bool& app_open_loaded(Tier tier);
    void request_app_open(Tier tier);
    void app_open_load_result(Tier tier, AppOpenPtr ad, const ads::AdError* error);
    void bind_app_open(Tier tier);
    void app_open_dismissed(Tier tier);
    void app_open_failed_to_present(Tier tier, const ads::AdError& error);
    void app_open_presented(Tier tier);
    void app_open_paid(const ads::AdValue& value);

    // Banners, one description per kind (admob_banners.cpp).
    void load_banner(const BannerKind& kind);
    void show_banner(const BannerKind& kind, ads::BannerPosition position);
    void hide_banner(const BannerKind& kind);
    // The banner comes as a weak_ptr because its handlers are stored in the banner itself: a
    // shared_ptr captured there would keep the banner alive through its own handlers.
    void banner_event(const BannerKind& kind, Tier tier, int event, const ads::AdError* error,
                      const std::weak_ptr<ads::BannerView>& banner);

    // Not owned: it points at the engine's ads service and is null until awake().
    ads::MobileAds* sdk_ = nullptr;
    std::shared_ptr<Life> life_;
    // Empty until awake() reads the setting, and an empty marker matches no adapter.
    std::string second_network_marker_;
    // Whether the object now in a tier's slot has its handlers, so that an object asked
    // again after a failed load is not given a second set.
    bool interstitial_bound_[3] = {false, false, false};
    // Indexed by int(tier), like the other bound flags, so the size of 3 assumes tiers numbered 0
    // to 2. CreateAdsObjects() leaves this one alone, since it replaces no video objects.
    bool video_bound_[3] = {false, false, false};
    bool rewarded_bound_[3] = {false, false, false};
    bool app_open_bound_[3] = {false, false, false};
    // Small and medium banners taken out of their slot by a newer request. They are kept
    // until their own load has been answered, since their handlers still act while their
    // tier is current.
    std::vector<std::shared_ptr<ads::BannerView>> replaced_banners_;
};

}  // namespace vexo
