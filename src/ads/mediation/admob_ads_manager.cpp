/*
 * Brings the ads SDK up and turns its per-adapter answer into the first ad loads. awake() fetches
 * the SDK and settings, start() calls Init(), and the initialisation callback passes each ready
 * adapter to MediationAdapterConsent(), which builds ad objects and requests ads for an adapter
 * named after MobileAds. Work that may arrive late goes through life_, a shared block whose
 * pointer back to the manager is nulled on destruction.
 */
#include "ads/mediation/admob_ads_manager.h"

#include "ads/mediation/admob_ads_manager_impl.h"

#include <exception>

#include "ads/mediation/constantss.h"
#include "ads/mediation/logging.h"
#include "ads/mediation/preference_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
constexpr const char* kSecondNetworkMarkerSetting = "second_network_marker";
}

// Each string is independent of the C++ identifier beside it: renaming a member leaves its
// registered name as it was, and a new member stays unregistered until listed here.
void AdmobAdsManager::describe(TypeBuilder<AdmobAdsManager>& t) {
    using A = AdmobAdsManager;
    t.name("AdmobAdsManager")
        .field("ADs_Test", &A::ADs_Test)
        .field("ForeGroundedAD", &A::ForeGroundedAD)
        .field("AndroidAdmob_ID", &A::AndroidAdmob_ID)
        .field("IosAndroid_ID", &A::IosAndroid_ID)
        .field("TestAdmob_ID", &A::TestAdmob_ID)
        .field("ADMOB_ID", &A::ADMOB_ID)
        .field("isShowingAppOpenAd", &A::isShowingAppOpenAd)
        .field("AppOpenAdloadTime", &A::AppOpenAdloadTime)
        .field("canShowAppOpen", &A::canShowAppOpen)
        .field("appopenHighECPMLoaded", &A::appopenHighECPMLoaded)
        .field("appopenMediumECPMLoaded", &A::appopenMediumECPMLoaded)
        .field("appopenLowECPMLoaded", &A::appopenLowECPMLoaded)
        .field("rewardedInterstitialHighECPMLoaded", &A::rewardedInterstitialHighECPMLoaded)
        .field("rewardedInterstitialMediumECPMLoaded", &A::rewardedInterstitialMediumECPMLoaded)
        .field("rewardedInterstitialLowECPMLoaded", &A::rewardedInterstitialLowECPMLoaded)
        .field("isSmallAdaptiveBannerLoaded", &A::isSmallAdaptiveBannerLoaded)
        .field("isSmallSmartBannerLoaded", &A::isSmallSmartBannerLoaded)
        .field("isAdmobInitialized", &A::isAdmobInitialized)
        .method("initAdmob", &A::initAdmob)
        .method("Init", &A::Init)
        .method("CreateAdsObjects", &A::CreateAdsObjects)
        .method("hideLoading", &A::hideLoading)
        .method("LoadSmallSmartBanner", &A::LoadSmallSmartBanner)
        .method("ShowRewardedVideoBtnEvent", &A::ShowRewardedVideoBtnEvent)
        .method("EventGiveReward", &A::EventGiveReward)
        .method("chk", &A::chk);
}

AdmobAdsManager::AdmobAdsManager() : life_(std::make_shared<Life>(Life{this})) {}

AdmobAdsManager::~AdmobAdsManager() {
    life_->self = nullptr;
}

// Touches static state only. The slots, bound flags and app-open state of an existing manager keep
// their values, so a new run also needs a new manager.
void AdmobAdsManager::reset_process_state() {
    Instance = nullptr;
    NotifyReward = nullptr;
    Check_Firebase = false;
    Ads_Purchase = false;
    isSmallBannerLoaded = false;
    isMediumBannerLoaded = false;
    // The loop copies each TierFlags, so this reaches the statics only while TierFlags refers to
    // them instead of holding its own bools. The banner kinds are spelled out because the class
    // has accessors for the other five formats only.
    for (TierFlags flags :
         {interstitial_flags(), video_flags(), rewarded_flags(), rewarded_interstitial_flags(),
          app_open_flags(),
          TierFlags{SmallBanner_High_Ecpm, SmallBanner_Medium_Ecpm, SmallBanner_LowEcpm},
          TierFlags{smallAdaptiveBanner_High_Ecpm, SmallAdaptiveBanner_Medium_Ecpm,
                    SmallAdaptiveBanner_Low_Ecpm},
          TierFlags{SmallSmartBanner_High_Ecpm, SmallSmartBanner_Medium_Ecpm,
                    SmallSmartBanner_Low_Ecpm},
          TierFlags{MediumBanner_High_Ecpm, MediumBanner_Medium_Ecpm, MediumBanner_Low_Ecpm}})
        flags.only(Tier::High);
    // Two events for each of the nine formats, medium and low; high has none because a waterfall
    // starts there. The list holds pointers so that the statics themselves are cleared, not
    // copies.
    for (Reload* event :
         {&mediumECPM, &lowEcpm, &videomediumEcpm, &videoLowEcpm, &SmallBannerMediumECPM,
          &SmallBannerLowEcpm, &SmallAdaptivebannerMediumEcpm, &SmallAdaptivebannerLowEcpm,
          &SmallsmartBannermediumEcpm, &SmallsmartBannerLowEcpm, &MediumbannerMediumEcpm,
          &MediumbannerLowEcpm, &RewardVideoMediumECPM, &RewardVideoLowECPM, &appOpenMediumECPM,
          &appOpenLowECPM, &RewardInterstitialMediumECPM, &RewardInterstitialLowECPM})
        event->clear();
}

// ---- Helpers -------------------------------------------------------------------------------

bool AdmobAdsManager::online() const {
    const NetworkReachability r = engine().device().reachability();
    return r == NetworkReachability::ViaCarrierDataNetwork ||
           r == NetworkReachability::ViaLocalAreaNetwork;
}

bool AdmobAdsManager::ads_allowed() const {
    return PreferenceManager::GetAdsStatus(engine().store());
}

void AdmobAdsManager::log(std::string_view line) {
    Logging::Log(engine(), line);
}

void AdmobAdsManager::debug(std::string_view line) {
    engine().log().log(line);
}

void AdmobAdsManager::raise(AdmobGAEvents event) {
    AdmobGA_Helper::GA_Log(engine(), event);
}

// The test for a live manager happens when the step runs, not when it is posted, so a step still
// queued at destruction is dropped. Capturing life_ keeps that test possible after the manager has
// gone.
void AdmobAdsManager::post(std::function<void()> step) {
    sdk().post_to_main_thread([life = life_, step = std::move(step)] {
        if (life->self)
            step();
    });
}

// ---- Creation and initialisation ---------------------------------------------------------

void AdmobAdsManager::awake() {
    // No test for an earlier manager: a later one replaces it here and both stay alive.
    Instance = this;
    engine().world().keep_across_scene_loads(game_object());
    // Chosen once: changing ADs_Test after awake() leaves ADMOB_ID as it is.
    ADMOB_ID = ADs_Test ? TestAdmob_ID : AndroidAdmob_ID;
    // sdk(), post() and report_now() use this pointer unchecked, so none of them may be called
    // before this line has run.
    sdk_ = &engine().service<ads::MobileAds>();
    second_network_marker_ = engine().settings().get(kSecondNetworkMarkerSetting);
}

void AdmobAdsManager::start() {
    Init();
}

// Init() for callers that should not see a standard exception: it is logged and swallowed here,
// whereas start() lets it pass.
void AdmobAdsManager::initAdmob() {
    try {
        Init();
    } catch (const std::exception&) {
        log("E_Admob_Initialization");
    }
}

void AdmobAdsManager::Init() {
    raise(AdmobGAEvents::Initializing);
    // Runs where the SDK delivers it, not through the main-thread queue.
    sdk().initialize([life = life_](const ads::AdapterStatusMap& statuses) {
        AdmobAdsManager* self = life->self;
        if (!self)
            return;
        self->log("Tolva >> Admob:Initialized");
        self->raise(AdmobGAEvents::Initialized);
        // An adapter in neither of the two tested states is passed over. One ready and two
        // not-ready adapters give one call to MediationAdapterConsent() and two
        // AdaptersNotInitialized events.
        for (const ads::AdapterStatus& status : statuses) {
            if (status.state == ads::AdapterState::NotReady) {
                self->log("Tolva >> Adapter: " + status.description +
                          " not ready.Name=" + status.class_name);
                self->raise(AdmobGAEvents::AdaptersNotInitialized);
            } else if (status.state == ads::AdapterState::Ready) {
                self->log("Tolva >> Adapter: " + status.class_name + " is initialized.");
                self->MediationAdapterConsent(status.class_name);
            }
        }
    });
}

// The substring tests are independent ifs, so one class name can satisfy several. It runs inside
// the initialisation callback, and a second name containing MobileAds would rebuild the ad objects
// and call the loads again.
void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
    if (AdapterClassname.find("Applovin") != std::string::npos)
        sdk().set_adapter_consent(AdapterClassname, true);
    if (AdapterClassname.find("MobileAds") != std::string::npos) {
        debug("Tolva >> Admob consent is send");
        isAdmobInitialized = true;
        // Comes before the loads so that all three interstitial and rewarded tiers have an object
        // in their slot by then.
        CreateAdsObjects();
        LoadInterstitial();
        LoadSmallAdaptiveBanner();
        LoadMediumBanner();
        LoadRewardedVideo();
    }
    // An empty marker names no network (every name would contain it).
    if (!second_network_marker_.empty() &&
        AdapterClassname.find(second_network_marker_) != std::string::npos)
        isAdmobInitialized = true;
}

void AdmobAdsManager::CreateAdsObjects() {
    for (Tier tier : kTiers) {
        // The old object goes to the report before the assignment below drops the manager's
        // reference to it; its open requests would otherwise stay counted as pending.
        report_abandoned(interstitial_slot(tier), AdFormat::Interstitial, tier);
        interstitial_slot(tier) =
            std::make_shared<ads::InterstitialAd>(sdk(), interstitial_unit(tier));
        interstitial_bound_[int(tier)] = false;
    }
    for (Tier tier : kTiers) {
        report_abandoned(rewarded_slot(tier), AdFormat::Rewarded, tier);
        rewarded_slot(tier) = std::make_shared<ads::RewardedAd>(sdk(), rewarded_unit(tier));
        rewarded_bound_[int(tier)] = false;
    }
}

// ---- The app's pause and resume -------------------------------------------------------------

void AdmobAdsManager::on_application_pause(bool paused) {
    if (paused)
        return;
    // Tested ahead of ForeGroundedAD, so a resume in the scene with build index 0 does not use up
    // that flag.
    if (engine().scenes().active_build_index() == 0)
        return;
    // Works once per setting: this resume clears the flag and leaves the banners alone, the next
    // one reaches the app-open test below.
    if (ForeGroundedAD) {
        // Back from one of our own full-screen ads.
        ForeGroundedAD = false;
        return;
    }
    if (appopenHighECPMLoaded || appopenMediumECPMLoaded || appopenLowECPMLoaded) {
        hideSmallBanner();
        hideMediumBanner();
    }
}

// Cuts off posted steps from this moment, even if the destructor runs only later.
void AdmobAdsManager::on_destroy() {
    life_->self = nullptr;
}

void AdmobAdsManager::showLoading() {
    debug("Tolva >> Showing loading Screen for App Open AD");
}

void AdmobAdsManager::hideLoading() {
    debug("Tolva >> Hiding loading Screen After App Open AD");
}

}  // namespace vexo
