/*
 * Loads and shows rewarded videos through three price tiers and runs the caller's reward callback
 * when the SDK reports a reward. LoadRewardedVideo requests the tier in use, and a failed load
 * moves the flags one tier down and fires an event list that calls it again. ShowRewardedVideo
 * stores the callback and records at once whether an ad was ready. SDK events pass through the
 * Handle methods into posted steps, which change the shared flags, status and bound marks and
 * ignore a tier no longer in use. Closing an ad renews its object, returns to the high tier and
 * starts the next load itself.
 */
#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"
#include "ads/mediation/logging.h"
#include "gameplay/saved_keys.h"

namespace vexo {

using Ev = AdmobGAEvents;

// A reference to the member, so callers can put a new object into the slot through it.
std::shared_ptr<ads::RewardedAd>& AdmobAdsManager::rewarded_slot(Tier tier) {
    return tier == Tier::High     ? rewardBasedVideoHighEcpm
           : tier == Tier::Medium ? rewardBasedVideoMediumEcpm
                                  : rewardBasedVideoLowEcpm;
}

// Must follow the same tier order as rewarded_slot, because both are used together whenever an
// object is made.
const std::string& AdmobAdsManager::rewarded_unit(Tier tier) const {
    return tier == Tier::High     ? ADMOB_ID.ADMOB_REWARDED_AD_ID_High_ECPM
           : tier == Tier::Medium ? ADMOB_ID.ADMOB_REWARDED_AD_ID_Medium_ECPM
                                  : ADMOB_ID.ADMOB_REWARDED_AD_ID_Low_ECPM;
}

// Rewarded videos test neither the ads-off setting nor the remote switch: they stay
// available when ads are switched off.
void AdmobAdsManager::LoadRewardedVideo() {
    // One log line covers three cases: the SDK is not initialised, an ad is ready, or a load is
    // pending. The last two keep a second request from starting.
    if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading) {
        log("Tolva >> Admob:rad:Load Not Active 0000");
        return;
    }
    // Leaves before the status or the event lists are touched, so a later call when online starts
    // from the same state.
    if (!online())
        return;
    log("Tolva >> Admob:rad:Load Active 1111");
    const std::optional<Tier> tier = rewarded_flags().in_use();
    if (!tier)
        return;
    // Only the second network's adapter was ready, so no object was made at start.
    std::shared_ptr<ads::RewardedAd>& ad = rewarded_slot(*tier);
    if (!ad) {
        ad = std::make_shared<ads::RewardedAd>(sdk(), rewarded_unit(*tier));
        // A new object has no handlers, so the mark is cleared to let the bind call below attach
        // them.
        rewarded_bound_[int(*tier)] = false;
    }
    switch (*tier) {
        case Tier::High:
            // The high tier arms the step down to medium and clears any entry for low left from an
            // earlier round, so the tiers are tried one at a time.
            RewardVideoMediumECPM.subscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
            RewardVideoLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
            log("Tolva >> Admob:rad:LoadRequest_H_Ecpm");
            raise(Ev::LoadRewardedAd_H_Ecpm);
            BindRewardedEvents();
            break;
        case Tier::Medium:
            // When this call came through RewardVideoMediumECPM, this removes the entry that made
            // it, and the step down to low is armed instead.
            RewardVideoMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
            RewardVideoLowECPM.subscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
            log("Tolva >> Admob:rad:LoadRequest_M_Ecpm");
            raise(Ev::LoadRewardedAd_M_Ecpm);
            BindRewardedEvents2();
            break;
        // Arms no list, since a failure of the low tier has no lower one to try; rewarded_failed
        // goes back to high instead.
        case Tier::Low:
            log("Tolva >> Admob:rad:LoadRequest_L_Ecpm");
            raise(Ev::LoadRewardedAd_L_Ecpm);
            BindRewardedEvents3();
            break;
    }
    // Comes after the switch because the Bind call there has to attach the handlers before an
    // answer can arrive.
    ad->load(ads::AdRequest{});
    // Holds off further load calls until a load answer changes the status.
    rAdStatus = AdLoadingStatus::Loading;
    AdReport::requested(AdFormat::Rewarded, *tier, rewarded_unit(*tier), report_now());
}

bool AdmobAdsManager::IsRewardedAdReady() {
    // Falls through to the low slot when neither the high nor the medium flag is set. A missing
    // object reads as not ready.
    const auto& ad = RewardVideo_High_ECPM     ? rewardBasedVideoHighEcpm
                     : RewardVideo_Medium_Ecpm ? rewardBasedVideoMediumEcpm
                                               : rewardBasedVideoLowEcpm;
    return ad && ad->is_loaded();
}

// "LoadReward" is the synchronous answer: 1 when an ad is on its way to the screen, 0 when
// the tier in use had none. The reward itself comes later, through the callback.
void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate callback) {
    // With no tier in use, neither the stored callback nor LoadReward is changed.
    const std::optional<Tier> tier = rewarded_flags().in_use();
    if (!tier)
        return;
    log(pick(*tier, "Tolva >> Admob:rad:ShowCall", "Tolva >> Admob:rad:ShowCall_M_Ecpm",
             "Tolva >> Admob:rad:ShowCall_L_Ecpm"));
    // Stored before the ad is tested, so a call that finds no ad also replaces the callback of the
    // call before it. One callback is held at a time.
    NotifyReward = std::move(callback);
    raise(tiered(Ev::ShowRewardedAd_H_Ecpm, *tier));
    std::shared_ptr<ads::RewardedAd>& ad = rewarded_slot(*tier);
    // The show call has been logged and raised by now, so it counts attempts, not displays.
    if (!ad || !ad->is_loaded()) {
        chk(0);
        return;
    }
    log(pick(*tier, "Tolva >> Admob:rad:WillDisplay", "Tolva >> Admob:rad:WillDisplay_M_Ecpm",
             "Tolva >> Admob:rad:WillDisplay_L_Ecpm"));
    // Set ahead of show(), so it is already true for code that runs while the ad opens.
    ForeGroundedAD = true;
    raise(tiered(Ev::RewardedAdWillDisplay_H_Ecpm, *tier));
    ad->show();
    chk(1);
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
    // The callback is stored and runs only when the reward is earned, so it holds a reference that
    // can come back null instead of a bare this pointer.
    StaticRef<AdmobAdsManager> self(this);
    ShowRewardedVideo([self] {
        if (AdmobAdsManager* manager = self.get())
            manager->EventGiveReward();
    });
}

// Writes a log line and nothing more; a caller that wants a reward in the game passes its own
// callback to ShowRewardedVideo.
void AdmobAdsManager::EventGiveReward() {
    log("Reward Successfully Given!");
}

void AdmobAdsManager::chk(int z) {
    // Stores exactly 0 or 1: any nonzero argument is written as 1, so chk(5) and chk(1) leave the
    // same value.
    keys::LoadReward.write(engine().store(), z != 0 ? 1 : 0);
}

// ---- Handlers ---------------------------------------------------------------------------------

void AdmobAdsManager::bind_rewarded(Tier tier) {
    std::shared_ptr<ads::RewardedAd>& ad = rewarded_slot(tier);
    // Skips an empty slot as well as an object that already has its handlers.
    if (!ad || rewarded_bound_[int(tier)])
        return;
    rewarded_bound_[int(tier)] = true;
    using A = AdmobAdsManager;
    // Each tier gets its own handlers, since the callbacks do not say which tier they belong to.
    // All three sets cover the same six events, so an event added for one tier is needed for the
    // other two.
    switch (tier) {
        case Tier::High:
            ad->on_ad_loaded.add(guard(&A::HandleRewardBasedVideoLoaded));
            ad->on_ad_failed_to_load.add(guard(&A::HandleRewardBasedVideoFailedToLoad));
            ad->on_ad_opening.add(guard(&A::HandleRewardBasedVideoOpened));
            ad->on_ad_failed_to_show.add(guard(&A::HandleRewardedAdFailedToShow));
            ad->on_user_earned_reward.add(guard(&A::HandleRewardBasedVideoRewarded));
            ad->on_ad_closed.add(guard(&A::HandleRewardBasedVideoClosed));
            break;
        case Tier::Medium:
            ad->on_ad_loaded.add(guard(&A::HandleRewardBasedVideoLoaded2));
            ad->on_ad_failed_to_load.add(guard(&A::HandleRewardBasedVideoFailedToLoad2));
            ad->on_ad_opening.add(guard(&A::HandleRewardBasedVideoOpened2));
            ad->on_ad_failed_to_show.add(guard(&A::HandleRewardedAdFailedToShow2));
            ad->on_user_earned_reward.add(guard(&A::HandleRewardBasedVideoRewarded2));
            ad->on_ad_closed.add(guard(&A::HandleRewardBasedVideoClosed2));
            break;
        case Tier::Low:
            ad->on_ad_loaded.add(guard(&A::HandleRewardBasedVideoLoaded3));
            ad->on_ad_failed_to_load.add(guard(&A::HandleRewardBasedVideoFailedToLoad3));
            ad->on_ad_opening.add(guard(&A::HandleRewardBasedVideoOpened3));
            ad->on_ad_failed_to_show.add(guard(&A::HandleRewardedAdFailedToShow3));
            ad->on_user_earned_reward.add(guard(&A::HandleRewardBasedVideoRewarded3));
            ad->on_ad_closed.add(guard(&A::HandleRewardBasedVideoClosed3));
            break;
    }
    // Runs once per object, under the same mark as the handlers, so the reporting hooks are not
    // doubled.
    report_full_screen_ad(*ad, AdFormat::Rewarded, tier);
}

// An object asked again after a failed load keeps the one set of handlers it has, so that
// one watched ad pays its reward once.
void AdmobAdsManager::BindRewardedEvents() {
    bind_rewarded(Tier::High);
}
void AdmobAdsManager::BindRewardedEvents2() {
    log("Tolva >>BindRewarded2");
    bind_rewarded(Tier::Medium);
}
void AdmobAdsManager::BindRewardedEvents3() {
    bind_rewarded(Tier::Low);
}

// As in the Bind methods, no number means high, 2 means medium and 3 means low. The handlers only
// post, which keeps changes to flags and status in the steps.
void AdmobAdsManager::HandleRewardBasedVideoLoaded() {
    post([this] { rewarded_loaded(Tier::High); });
}
void AdmobAdsManager::HandleRewardBasedVideoFailedToLoad(const ads::AdError& args) {
    // Copies the error into the step, because the reference may be gone by the time the step runs.
    post([this, args] { rewarded_failed(Tier::High, args); });
}
void AdmobAdsManager::HandleRewardBasedVideoOpened() {
    post([this] { rewarded_opened(Tier::High); });
}
// The error is dropped here, so the step and its log line cannot tell why the show failed.
void AdmobAdsManager::HandleRewardedAdFailedToShow(const ads::AdError&) {
    post([this] { rewarded_failed_to_show(Tier::High); });
}
// The SDK's reward value is not passed on. The callback takes no arguments, so the caller decides
// what the player gets.
void AdmobAdsManager::HandleRewardBasedVideoRewarded(const ads::Reward&) {
    post([this] { rewarded_earned(Tier::High); });
}
void AdmobAdsManager::HandleRewardBasedVideoClosed() {
    post([this] { rewarded_closed(Tier::High); });
}
void AdmobAdsManager::HandleRewardBasedVideoLoaded2() {
    post([this] { rewarded_loaded(Tier::Medium); });
}
void AdmobAdsManager::HandleRewardBasedVideoFailedToLoad2(const ads::AdError& args) {
    post([this, args] { rewarded_failed(Tier::Medium, args); });
}
void AdmobAdsManager::HandleRewardBasedVideoOpened2() {
    post([this] { rewarded_opened(Tier::Medium); });
}
void AdmobAdsManager::HandleRewardedAdFailedToShow2(const ads::AdError&) {
    post([this] { rewarded_failed_to_show(Tier::Medium); });
}
void AdmobAdsManager::HandleRewardBasedVideoRewarded2(const ads::Reward&) {
    post([this] { rewarded_earned(Tier::Medium); });
}
void AdmobAdsManager::HandleRewardBasedVideoClosed2() {
    post([this] { rewarded_closed(Tier::Medium); });
}
void AdmobAdsManager::HandleRewardBasedVideoLoaded3() {
    post([this] { rewarded_loaded(Tier::Low); });
}
void AdmobAdsManager::HandleRewardBasedVideoFailedToLoad3(const ads::AdError& args) {
    post([this, args] { rewarded_failed(Tier::Low, args); });
}
void AdmobAdsManager::HandleRewardBasedVideoOpened3() {
    post([this] { rewarded_opened(Tier::Low); });
}
void AdmobAdsManager::HandleRewardedAdFailedToShow3(const ads::AdError&) {
    post([this] { rewarded_failed_to_show(Tier::Low); });
}
void AdmobAdsManager::HandleRewardBasedVideoRewarded3(const ads::Reward&) {
    post([this] { rewarded_earned(Tier::Low); });
}
void AdmobAdsManager::HandleRewardBasedVideoClosed3() {
    post([this] { rewarded_closed(Tier::Low); });
}

// ---- Steps, on the main thread ----------------------------------------------------------------

void AdmobAdsManager::rewarded_loaded(Tier tier) {
    const TierFlags flags = rewarded_flags();
    // Only the tier in use may change the shared state; a late answer from another tier is counted
    // as dropped and goes no further.
    if (!flags.is(tier)) {
        AdReport::answered(AdFormat::Rewarded, tier, AdCounter::Dropped, report_now());
        return;
    }
    // An ad has arrived, so the pending step down to the next tier is taken off its list.
    if (tier == Tier::High)
        RewardVideoMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    if (tier == Tier::Medium)
        RewardVideoLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    rAdStatus = AdLoadingStatus::Loaded;
    log(pick(tier, "Tolva >> Admob:rad:Loaded_H_Ecpm", "Tolva >> Admob:rad:Loaded_M_Ecpm",
             "Tolva >> Admob:rad:Loaded_L_Ecpm"));
    raise(tiered(Ev::RewardedAdLoaded_H_Ecpm, tier));
    // Leaves the loaded tier as the one in use, which is where IsRewardedAdReady and
    // ShowRewardedVideo will look.
    flags.only(tier);
    AdReport::answered(AdFormat::Rewarded, tier, AdCounter::Fills, report_now());
}

void AdmobAdsManager::rewarded_failed(Tier tier, const ads::AdError& error) {
    const TierFlags flags = rewarded_flags();
    if (!flags.is(tier)) {
        AdReport::answered(AdFormat::Rewarded, tier, AdCounter::Dropped, report_now());
        return;
    }
    // Needed before the reload below, because LoadRewardedVideo returns early while the status is
    // Loading.
    rAdStatus = AdLoadingStatus::NoInventory;
    log(std::string(pick(tier, "Tolva >> Admob:rad:NoInventory_H_Ecpm :: ",
                         "Tolva >> Admob:rad:NoInventory_M_Ecpm :: ",
                         "Tolva >> Admob:rad:NoInventory_L_Ecpm :: ")) +
        failure_text(error));
    raise(tiered(Ev::RewardedAdNoInventory_H_ECPM, tier));
    // Recorded before any reload, so this tier's answer is counted ahead of the next tier's
    // request.
    AdReport::answered(AdFormat::Rewarded, tier, AdCounter::NoFills, report_now());
    switch (tier) {
        case Tier::High:
            // If high and then medium fail, the flags go from high to medium to low, and each list
            // calls LoadRewardedVideo after the flags have moved. Firing first would request the
            // failed tier again.
            RewardVideo_High_ECPM = false;
            RewardVideo_Medium_Ecpm = true;
            if (RewardVideoMediumECPM.has_entries())
                fire_reload(RewardVideoMediumECPM);
            break;
        case Tier::Medium:
            RewardVideo_Medium_Ecpm = false;
            RewardVideo_Low_Ecpm = true;
            // Without an entry there is no automatic request, but the low tier stays selected for
            // the next call.
            if (RewardVideoLowECPM.has_entries())
                fire_reload(RewardVideoLowECPM);
            break;
        case Tier::Low:
            // The low object is renewed; the high and medium ones are asked again as they are.
            report_abandoned(rewardBasedVideoLowEcpm, AdFormat::Rewarded, tier);
            // The new object starts without handlers, so the mark is cleared with it.
            // LoadRewardedVideo binds it the next time the low tier is reached.
            rewardBasedVideoLowEcpm = std::make_shared<ads::RewardedAd>(sdk(), rewarded_unit(tier));
            rewarded_bound_[int(tier)] = false;
            // Ends the round without firing a list: the next request waits for a new call and
            // starts at the high tier.
            flags.only(Tier::High);
            break;
    }
}

void AdmobAdsManager::rewarded_opened(Tier tier) {
    if (!rewarded_flags().is(tier))
        return;
    if (tier == Tier::High)
        RewardVideoMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    if (tier == Tier::Medium)
        RewardVideoLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    // The ad is being used up, so it no longer counts as loaded. The object itself stays in the
    // slot until rewarded_closed replaces it.
    rAdStatus = AdLoadingStatus::NotLoaded;
    log(pick(tier, "Tolva >> Admob:rad:Displayed_H_Ecpm", "Tolva >> Admob:rad:Displayed_M_Ecpm",
             "Tolva >> Admob:rad:Displayed_L_ecpm"));
    raise(tiered(Ev::RewardedAdDisplayed_H_Ecpm, tier));
}

void AdmobAdsManager::rewarded_failed_to_show(Tier tier) {
    const TierFlags flags = rewarded_flags();
    if (!flags.is(tier))
        return;
    if (tier == Tier::Low)
        flags.only(Tier::Low);
    // Lets a later LoadRewardedVideo pass its status test. No load starts here, and the stored
    // callback is kept.
    rAdStatus = AdLoadingStatus::NotLoaded;
    log("Tolva >> Admob:rad:FailedToShow");
}

void AdmobAdsManager::rewarded_earned(Tier tier) {
    const TierFlags flags = rewarded_flags();
    // The callback runs only for the tier in use, so a reward event from any other tier pays
    // nothing.
    if (!flags.is(tier))
        return;
    if (tier == Tier::High)
        RewardVideoMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    if (tier == Tier::Medium)
        RewardVideoLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    log(pick(tier, "Tolva >> give reward to user after watching rAd_H_Ecpm",
             "Tolva >> give reward to user after watching rAd_M_Ecpm",
             "Tolva >> give reward to user after watching rAd_L_Ecpm"));
    // An empty callback is skipped, but the reward is still raised and counted below. The stored
    // callback is not cleared after it runs; the next show replaces it.
    if (NotifyReward) {
        // A copy: the callback may start another show, which replaces the stored one.
        RewardUserDelegate reward = NotifyReward;
        reward();
    }
    raise(tiered(Ev::RewardedAdReward_H_ECPM, tier));
    // Keeps this tier in use after the callback, which may have moved the flags. rewarded_closed
    // ignores any other tier and would then neither renew the object nor start the next load.
    if (tier != Tier::Low)
        flags.only(tier);
    AdReport::count(AdFormat::Rewarded, tier, AdCounter::Rewards);
}

void AdmobAdsManager::rewarded_closed(Tier tier) {
    const TierFlags flags = rewarded_flags();
    if (!flags.is(tier))
        return;
    if (tier == Tier::High)
        RewardVideoMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    if (tier == Tier::Medium)
        RewardVideoLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadRewardedVideo);
    // Set before the load at the end, which the status test could otherwise turn away.
    rAdStatus = AdLoadingStatus::NotLoaded;
    log(pick(tier, "Tolva >> Admob:rad:Closed_H_Ecpm", "Tolva >> Admob:rad:Closed",
             "Tolva >> Admob:rad:Closed_L_Ecpm"));
    raise(tiered(Ev::RewardedAdClosed_H_ECPM, tier));
    // Dropped, not destroyed.
    report_abandoned(rewarded_slot(tier), AdFormat::Rewarded, tier);
    // Replaces the used object, so the readiness test in LoadRewardedVideo does not look at the ad
    // that has just been watched.
    rewarded_slot(tier) = std::make_shared<ads::RewardedAd>(sdk(), rewarded_unit(tier));
    rewarded_bound_[int(tier)] = false;
    // Must come before the load, which reads the flags. After a medium ad closes, for example, the
    // medium slot holds a new object, but the request goes to high, and medium is asked again only
    // if high fails.
    flags.only(Tier::High);
    // Prepares the next video without waiting for the game to ask. When offline it returns without
    // a request, and nothing here tries again.
    LoadRewardedVideo();
}

}  // namespace vexo
