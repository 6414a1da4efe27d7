/*
 * Loads and shows a video ad through interstitial objects, one for each of three tiers, with the
 * flags choosing the tier in use. LoadVideo makes and binds the tier's object if needed, and
 * subscribes itself to the next tier's event so that a failed load can bring it back for a lower
 * tier. The SDK handlers only post a step with their tier, and the steps change vAdStatus, the
 * flags and the subscriptions. Closing an ad replaces its object with a new, bound one but does
 * not load it, so a later LoadVideo call has to do that.
 */
#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"
#include "ads/mediation/constantss.h"

namespace vexo {

using Ev = AdmobGAEvents;

// Returns the member by reference, so callers can create or replace the ad object in place.
std::shared_ptr<ads::InterstitialAd>& AdmobAdsManager::video_slot(Tier tier) {
    return tier == Tier::High ? videoAd : tier == Tier::Medium ? videoAd2 : videoAd3;
}

const std::string& AdmobAdsManager::video_unit(Tier tier) const {
    return tier == Tier::High     ? ADMOB_ID.ADMOB_VIDEO_AD_ID_HIGH_ECPM
           : tier == Tier::Medium ? ADMOB_ID.ADMOB_VIDEO_AD_ID_MEDIUM_ECPM
                                  : ADMOB_ID.ADMOB_VIDEO_AD_ID_LOW_ECPM;
}

void AdmobAdsManager::LoadVideo() {
    // A status of NoInventory passes, which the reload after a failed tier relies on. A ready ad
    // or a load under way does not.
    if (!isAdmobInitialized || IsVideoAdReady() || vAdStatus == AdLoadingStatus::Loading ||
        !ads_allowed() || Constantss::adsRemoteConfigStatus == "0" || !online())
        return;
    const std::optional<Tier> tier = video_flags().in_use();
    if (!tier)
        return;
    switch (*tier) {
        case Tier::High:
            log("Tolva >> Admob:vad:LoadRequest_H_ECPM");
            // Subscribed before the load starts, because video_failed fires this event only if it
            // has entries.
            videomediumEcpm.subscribe(*this, &AdmobAdsManager::LoadVideo);
            raise(Ev::LoadVideoAd_High_ECPM);
            break;
        case Tier::Medium:
            log("Tolva >> Admob:vad:LoadRequest_M_ECPM");
            videoLowEcpm.subscribe(*this, &AdmobAdsManager::LoadVideo);
            raise(Ev::LoadVideoAd_Medium_ECPM);
            break;
        case Tier::Low:
            log("Tolva >> Admob:vad:LoadRequest_L_ECPM");
            raise(Ev::LoadVideoAd_Low_ECPM);
            break;
    }
    // Nothing makes the video objects at start: each tier's is made on its first load.
    std::shared_ptr<ads::InterstitialAd>& ad = video_slot(*tier);
    if (!ad) {
        ad = std::make_shared<ads::InterstitialAd>(sdk(), video_unit(*tier));
        // The flag belongs to the object, not the tier, so a new object must reset it or
        // bind_video would leave it without handlers.
        video_bound_[int(*tier)] = false;
    }
    // Comes before load() so that the result finds its handlers. For an object that is already
    // bound it returns at once.
    bind_video(*tier);
    ad->load(ads::AdRequest{});
    vAdStatus = AdLoadingStatus::Loading;
    // Answered later as Fills or NoFills, or as Dropped when the result comes for a tier no longer
    // in use.
    AdReport::requested(AdFormat::Video, *tier, video_unit(*tier), report_now());
}

// Looks only at the tier in use, with high taking precedence and low as the default. With high
// false and medium true it asks videoAd2, even if another slot holds a loaded ad. An empty slot
// counts as not ready.
bool AdmobAdsManager::IsVideoAdReady() {
    const auto& ad = Video_High_Ecpm ? videoAd : Video_Medium_Ecpm ? videoAd2 : videoAd3;
    return ad && ad->is_loaded();
}

void AdmobAdsManager::ShowVideo() {
    const std::optional<Tier> tier = video_flags().in_use();
    if (!tier)
        return;
    log(pick(*tier, "Tolva >> Admob:vad:ShowCall_H_Ecpm", "Tolva >> Admob:vad:ShowCall_M_Ecpm",
             "Tolva >> Admob:vad:ShowCall_L_Ecpm"));
    // Raised whether or not an ad is loaded; WillDisplay below is raised only when there is one to
    // show.
    raise(tiered(Ev::ShowVideoAd_H_ECPM, *tier));
    std::shared_ptr<ads::InterstitialAd>& ad = video_slot(*tier);
    if (!ad || !ad->is_loaded())
        return;
    log(pick(*tier, "Tolva >> Admob:vad:WillDisplay", "Tolva >> Admob:vad:WillDisplay_M_Ecpm",
             "Tolva >> Admob:vad:WillDisplay_L_Ecpm"));
    raise(tiered(Ev::VideoAdWillDisplay_H_ECPM, *tier));
    // The rest follows through the opening and closed handlers, which post video_opened and
    // video_closed.
    ad->show();
}

// ---- Handlers ---------------------------------------------------------------------------------

void AdmobAdsManager::bind_video(Tier tier) {
    std::shared_ptr<ads::InterstitialAd>& ad = video_slot(tier);
    // Binds each object once. LoadVideo calls this on every load and the same object can be loaded
    // again after a failure, so without the check each event would run its step several times.
    if (!ad || video_bound_[int(tier)])
        return;
    video_bound_[int(tier)] = true;
    using A = AdmobAdsManager;
    // The SDK events carry no tier, so each tier has its own handlers to supply it.
    switch (tier) {
        case Tier::High:
            ad->on_ad_loaded.add(guard(&A::Video_HandleOnAdLoaded));
            ad->on_ad_failed_to_load.add(guard(&A::Video_HandleOnAdFailedToLoad));
            ad->on_ad_opening.add(guard(&A::Video_HandleOnAdOpened));
            ad->on_ad_closed.add(guard(&A::Video_HandleOnAdClosed));
            break;
        case Tier::Medium:
            ad->on_ad_loaded.add(guard(&A::Video_HandleOnAdLoaded2));
            ad->on_ad_failed_to_load.add(guard(&A::Video_HandleOnAdFailedToLoad2));
            ad->on_ad_opening.add(guard(&A::Video_HandleOnAdOpened2));
            ad->on_ad_closed.add(guard(&A::Video_HandleOnAdClosed2));
            break;
        case Tier::Low:
            ad->on_ad_loaded.add(guard(&A::Video_HandleOnAdLoaded3));
            ad->on_ad_failed_to_load.add(guard(&A::Video_HandleOnAdFailedToLoad3));
            ad->on_ad_opening.add(guard(&A::Video_HandleOnAdOpened3));
            ad->on_ad_closed.add(guard(&A::Video_HandleOnAdClosed3));
            break;
    }
    report_full_screen_ad(*ad, AdFormat::Video, tier);
}

// Goes through the same check as LoadVideo, so it does nothing for an empty slot or an object
// already bound. The same holds for the medium and low versions.
void AdmobAdsManager::BindVideoEvents() {
    bind_video(Tier::High);
}
void AdmobAdsManager::BindVideo2Events() {
    bind_video(Tier::Medium);
}
void AdmobAdsManager::BindVideo3Events() {
    bind_video(Tier::Low);
}

void AdmobAdsManager::Video_HandleOnAdLoaded() {
    post([this] { video_loaded(Tier::High); });
}
void AdmobAdsManager::Video_HandleOnAdFailedToLoad(const ads::AdError& args) {
    // The error is captured by value, since the reference is only good during the SDK's call and
    // the step runs later.
    post([this, args] { video_failed(Tier::High, args); });
}
void AdmobAdsManager::Video_HandleOnAdOpened() {
    post([this] { video_opened(Tier::High); });
}
void AdmobAdsManager::Video_HandleOnAdClosed() {
    post([this] { video_closed(Tier::High); });
}
void AdmobAdsManager::Video_HandleOnAdLoaded2() {
    post([this] { video_loaded(Tier::Medium); });
}
void AdmobAdsManager::Video_HandleOnAdFailedToLoad2(const ads::AdError& args) {
    post([this, args] { video_failed(Tier::Medium, args); });
}
void AdmobAdsManager::Video_HandleOnAdOpened2() {
    post([this] { video_opened(Tier::Medium); });
}
void AdmobAdsManager::Video_HandleOnAdClosed2() {
    post([this] { video_closed(Tier::Medium); });
}
void AdmobAdsManager::Video_HandleOnAdLoaded3() {
    post([this] { video_loaded(Tier::Low); });
}
void AdmobAdsManager::Video_HandleOnAdFailedToLoad3(const ads::AdError& args) {
    post([this, args] { video_failed(Tier::Low, args); });
}
void AdmobAdsManager::Video_HandleOnAdOpened3() {
    post([this] { video_opened(Tier::Low); });
}
void AdmobAdsManager::Video_HandleOnAdClosed3() {
    post([this] { video_closed(Tier::Low); });
}

// ---- Steps: the video walks down only, and stays at low once there ------------------------

void AdmobAdsManager::video_loaded(Tier tier) {
    // A high ad arriving after the flags have left high is reported as Dropped and leaves
    // vAdStatus alone, as that now describes another tier's load.
    if (tier == Tier::High && !Video_High_Ecpm) {
        AdReport::answered(AdFormat::Video, tier, AdCounter::Dropped, report_now());
        return;
    }
    vAdStatus = AdLoadingStatus::Loaded;
    log("Tolva >> Admob:vad:Loaded");
    raise(tiered(Ev::VideoAdLoaded_H_ECPM, tier));
    // With this tier filled, the way down to the next one is no longer needed.
    if (tier == Tier::High)
        videomediumEcpm.unsubscribe(*this, &AdmobAdsManager::LoadVideo);
    if (tier == Tier::Medium)
        videoLowEcpm.unsubscribe(*this, &AdmobAdsManager::LoadVideo);
    AdReport::answered(AdFormat::Video, tier, AdCounter::Fills, report_now());
}

void AdmobAdsManager::video_failed(Tier tier, const ads::AdError& error) {
    const TierFlags flags = video_flags();
    // A late high or medium failure must not move the flags or fire a reload again. If low is
    // already in use, for example, a medium failure is only counted as Dropped. Low failures are
    // handled whatever the flags say.
    if (tier != Tier::Low && !flags.is(tier)) {
        AdReport::answered(AdFormat::Video, tier, AdCounter::Dropped, report_now());
        return;
    }
    // Set before the reload below, since LoadVideo returns while the status is Loading.
    vAdStatus = AdLoadingStatus::NoInventory;
    log("Tolva >> Admob:vad:NoInventory :: " + failure_text(error));
    raise(tiered(Ev::VideoAdNoInventory_H_ECPM, tier));
    AdReport::answered(AdFormat::Video, tier, AdCounter::NoFills, report_now());
    if (tier == Tier::High) {
        // The flags change before the event fires because LoadVideo reads its tier from them: high
        // goes false, medium true, and the reload asks for the medium unit. A low failure fires
        // nothing and waits for the next LoadVideo call.
        Video_High_Ecpm = false;
        Video_Medium_Ecpm = true;
        if (videomediumEcpm.has_entries())
            fire_reload(videomediumEcpm);
    } else if (tier == Tier::Medium) {
        flags.only(Tier::Low);
        if (videoLowEcpm.has_entries())
            fire_reload(videoLowEcpm);
    }
}

void AdmobAdsManager::video_opened(Tier tier) {
    if (tier == Tier::High) {
        if (!Video_High_Ecpm)
            return;
        vAdStatus = AdLoadingStatus::NotLoaded;
        log("Tolva >> Admob:vad:Displayed_H_ECPM");
    } else {
        vAdStatus = AdLoadingStatus::NotLoaded;
        log("Tolva >> Admob:vad:Displayed");
    }
    raise(tiered(Ev::VideoAdDisplayed_H_ECPM, tier));
    // Stays true until video_closed clears it.
    Constantss::isAdPlaying = true;
}

void AdmobAdsManager::video_closed(Tier tier) {
    // Low is always rebuilt, while high and medium are rebuilt only when still in use.
    const bool act = tier == Tier::Low || video_flags().is(tier);
    if (act) {
        std::shared_ptr<ads::InterstitialAd>& ad = video_slot(tier);
        // Needs the old object, so it runs before that is destroyed and replaced.
        report_abandoned(ad, AdFormat::Video, tier);
        if (ad)
            ad->destroy();
        // The closed ad is swapped for a fresh object, whose handlers are bound at once. The next
        // LoadVideo then finds a filled slot and goes straight to load().
        ad = std::make_shared<ads::InterstitialAd>(sdk(), video_unit(tier));
        video_bound_[int(tier)] = false;
        bind_video(tier);
        if (tier == Tier::High)
            videomediumEcpm.unsubscribe(*this, &AdmobAdsManager::LoadVideo);
        if (tier == Tier::Medium)
            videoLowEcpm.unsubscribe(*this, &AdmobAdsManager::LoadVideo);
    }
    // Outside the check above, so the status and isAdPlaying are reset even when the closed ad's
    // tier is no longer in use.
    vAdStatus = AdLoadingStatus::NotLoaded;
    log("Tolva >> Admob:vad:Closed");
    raise(tiered(Ev::VideoAdClosed_High_ECPM, tier));
    Constantss::isAdPlaying = false;
}

}  // namespace vexo
