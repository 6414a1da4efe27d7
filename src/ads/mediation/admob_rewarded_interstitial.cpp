/*
 * Keeps one rewarded interstitial ad loaded and shows it, trying a high, a medium and a low tier
 * in turn. The tier flags say which tier is in use. A load request goes out for that tier, and a
 * failure moves the flags one tier down and fires an event that LoadRewardedInterstitial has been
 * subscribed to, so the walk down drives itself. A successful load fills the tier's slot and sets
 * its loaded flag at once, while failures, display, dismissal and paid events run as posted steps.
 * Dismissal calls the stored reward callback, puts the flags back to high and starts the next
 * load.
 */
#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"
#include "ads/mediation/constantss.h"

namespace vexo {

using Ev = AdmobGAEvents;

// Returns a reference to the member itself, so the load result can move a new ad straight into the
// slot.
AdmobAdsManager::RewardedInterstitialPtr& AdmobAdsManager::rewarded_interstitial_slot(Tier tier) {
    return tier == Tier::High     ? rewardedInterstitialAdHighECPM
           : tier == Tier::Medium ? rewardedInterstitialAdMediumECPM
                                  : rewardedInterstitialAdLowECPM;
}

// Kept apart from the slot because dismissal clears this flag but leaves the old ad object in
// place. A filled slot alone therefore does not mean an ad is ready.
bool& AdmobAdsManager::rewarded_interstitial_loaded(Tier tier) {
    return tier == Tier::High     ? rewardedInterstitialHighECPMLoaded
           : tier == Tier::Medium ? rewardedInterstitialMediumECPMLoaded
                                  : rewardedInterstitialLowECPMLoaded;
}

void AdmobAdsManager::LoadRewardedInterstitial() {
    // Loading blocks a second request while one is out, but NoInventory does not, which is what
    // lets the reload after a failure get through here. The checks run again for each tier of the
    // walk down, so going offline between two tiers ends it.
    if (!isAdmobInitialized || IsRewardedInterstitialAdReady() ||
        riAdStatus == AdLoadingStatus::Loading || Constantss::adsRemoteConfigStatus == "0" ||
        !online())
        return;
    // One flag is true, so one of these requests goes out.
    if (RewardInterstitial_High_ECPM)
        request_rewarded_interstitial(Tier::High);
    if (RewardInterstitial_Medium_Ecpm)
        request_rewarded_interstitial(Tier::Medium);
    if (RewardInterstitial_Low_Ecpm)
        request_rewarded_interstitial(Tier::Low);
}

// Sets up the fallback to the next tier before asking the SDK for an ad, because the failure step
// fires the next tier's event only if that event has entries.
void AdmobAdsManager::request_rewarded_interstitial(Tier tier) {
    using A = AdmobAdsManager;
    std::function<void(RewardedInterstitialPtr, const ads::AdError*)> callback;
    switch (tier) {
        case Tier::High:
            // The medium event now leads back to LoadRewardedInterstitial if this request fails.
            // The low entry may be left from an earlier walk down, as a low request does not
            // remove it, so it is cleared when starting again from the top.
            RewardInterstitialMediumECPM.subscribe(*this, &A::LoadRewardedInterstitial);
            RewardInterstitialLowECPM.unsubscribe(*this, &A::LoadRewardedInterstitial);
            log("Tolva >> Admob:riad:LoadRequest_H_Ecpm");
            raise(Ev::LoadRewardedInterstitialAd_H_ECPM);
            callback = guard(&A::adLoadCallbackHighECPM);
            break;
        case Tier::Medium:
            // The medium entry has served its purpose once the medium request is being made. The
            // low event takes over as the way to the next tier.
            RewardInterstitialMediumECPM.unsubscribe(*this, &A::LoadRewardedInterstitial);
            RewardInterstitialLowECPM.subscribe(*this, &A::LoadRewardedInterstitial);
            log("Tolva >> Admob:riad:LoadRequest_M_Ecpm");
            raise(Ev::LoadRewardedInterstitialAd_M_ECPM);
            callback = guard(&A::adLoadCallbackMediumECPM);
            break;
        case Tier::Low:
            // Low is the last tier, so there is no further event to subscribe to.
            log("Tolva >> Admob:riad:LoadRequest_L_Ecpm");
            raise(Ev::LoadRewardedInterstitialAd_L_ECPM);
            callback = guard(&A::adLoadCallbackLowECPM);
            break;
    }
    const std::string& unit =
        tier == Tier::High     ? ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM
        : tier == Tier::Medium ? ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM
                               : ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    ads::RewardedInterstitialAd::load(sdk(), unit, ads::AdRequest{}, std::move(callback));
    // Holds back further requests from LoadRewardedInterstitial. A failure replaces it with
    // NoInventory, while a success leaves it as it is, and from then on the loaded flag is what
    // blocks new loads.
    riAdStatus = AdLoadingStatus::Loading;
    // The matching answer is reported by rewarded_interstitial_load_result, as Fills or NoFills
    // for the same format and tier.
    AdReport::requested(AdFormat::RewardedInterstitial, tier, unit, report_now());
}

// Needs both an ad in the slot and its loaded flag. After a dismissal the slot is still filled but
// the flag is false, so the spent ad does not count.
bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
    for (Tier tier : kTiers)
        if (rewarded_interstitial_slot(tier) && rewarded_interstitial_loaded(tier))
            return true;
    return false;
}

// Shows the ad of the tier in use and keeps the callback for its dismissal. Only that tier's slot
// is looked at, and with no tier in use nothing is logged, stored or raised.
void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate callback) {
    const std::optional<Tier> tier = rewarded_interstitial_flags().in_use();
    if (!tier)
        return;
    log(pick(*tier, "Tolva >> Admob:riad:ShowCall_H_ECPM", "Tolva >> Admob:riad:ShowCall_M_ECPM",
             "Tolva >> Admob:riad:ShowCall_L_ECPM"));
    // Stored before the readiness check, so the newest call replaces the earlier callback even
    // when no ad can be shown. The dismissal step is what calls it.
    NotifyReward = std::move(callback);
    // Raised for each call that finds a tier in use. The WillDisplay event further down is raised
    // only when an ad is there, so the difference between the two is the calls that had nothing to
    // show.
    raise(tiered(Ev::ShowRewardedInterstitialAd_H_ECPM, *tier));
    RewardedInterstitialPtr& ad = rewarded_interstitial_slot(*tier);
    if (!ad || !rewarded_interstitial_loaded(*tier))
        return;
    log(pick(*tier, "Tolva >> Admob:riad:WillDisplay_H_ECPM",
             "Tolva >> Admob:riad:WillDisplay_M_ECPM", "Tolva >> Admob:riad:WillDisplay_L_ECPM"));
    ForeGroundedAD = true;
    raise(tiered(Ev::RewardedInterstitialAdWillDisplay_H_ECPM, *tier));
    ad->show(guard(&AdmobAdsManager::userEarnedRewardCallback));
}

// The game's reward is paid on dismissal, not here.
void AdmobAdsManager::userEarnedRewardCallback(const ads::Reward&) {}

// ---- Load callbacks: run in the SDK's callback; only a failure's step is queued -----------

void AdmobAdsManager::adLoadCallbackHighECPM(RewardedInterstitialPtr ad,
                                             const ads::AdError* error) {
    rewarded_interstitial_load_result(Tier::High, std::move(ad), error);
}
void AdmobAdsManager::adLoadCallbackMediumECPM(RewardedInterstitialPtr ad,
                                               const ads::AdError* error) {
    rewarded_interstitial_load_result(Tier::Medium, std::move(ad), error);
}
void AdmobAdsManager::adLoadCallbackLowECPM(RewardedInterstitialPtr ad, const ads::AdError* error) {
    rewarded_interstitial_load_result(Tier::Low, std::move(ad), error);
}

// Common end of the three load callbacks, which differ only in the tier they pass. A failure is
// posted as a step that moves to the next tier, while a success is stored and bound right here.
void AdmobAdsManager::rewarded_interstitial_load_result(Tier tier, RewardedInterstitialPtr ad,
                                                        const ads::AdError* error) {
    // A null ad without an error counts as a failure too, and is reported with a default-made
    // AdError.
    if (error || !ad) {
        // Copied by value because the posted step runs after this callback may have returned, when
        // the SDK's error pointer can no longer be relied on.
        const ads::AdError failure = error ? *error : ads::AdError{};
        debug("Failed to load the ad. (reason: " + failure.get_message() + ")");
        post([this, tier, failure] {
            // Has to leave Loading before the reload is fired, or LoadRewardedInterstitial would
            // return at its status check and the walk down would stop.
            riAdStatus = AdLoadingStatus::NoInventory;
            log(std::string(pick(tier, "Tolva >> Admob:riad:NoInventory_H_Ecpm :: ",
                                 "Tolva >> Admob:riad:NoInventory_M_Ecpm :: ",
                                 "Tolva >> Admob:riad:NoInventory_L_Ecpm :: ")) +
                failure_text(failure));
            raise(tiered(Ev::RewardedInterstitialNoInventory_H_ECPM, tier));
            AdReport::answered(AdFormat::RewardedInterstitial, tier, AdCounter::NoFills,
                               report_now());
            const TierFlags flags = rewarded_interstitial_flags();
            // The flags move before the event fires, because LoadRewardedInterstitial picks its
            // tier from them. For example, a high failure sets medium, the medium event calls
            // LoadRewardedInterstitial, and that requests the medium unit and subscribes to the
            // low event for the next step.
            if (tier == Tier::High) {
                flags.only(Tier::Medium);
                if (RewardInterstitialMediumECPM.has_entries())
                    fire_reload(RewardInterstitialMediumECPM);
            } else if (tier == Tier::Medium) {
                flags.only(Tier::Low);
                if (RewardInterstitialLowECPM.has_entries())
                    fire_reload(RewardInterstitialLowECPM);
            } else {
                // After low fails nothing is fired, which keeps the walk from going round without
                // end. The next outside call to LoadRewardedInterstitial starts again at high.
                flags.only(Tier::High);
            }
        });
        return;
    }
    using A = AdmobAdsManager;
    RewardedInterstitialPtr& slot = rewarded_interstitial_slot(tier);
    // Takes ownership of the new ad and lets go of the one left in this slot by an earlier load.
    slot = std::move(ad);
    // Each load delivers a new ad object, so the handlers are added every time. Each tier has its
    // own set because the SDK events do not say which tier they belong to.
    switch (tier) {
        case Tier::High:
            slot->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdFailedToPresentHighECPM));
            slot->on_ad_did_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidPresentHighECPM));
            slot->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidDismissHighECPM));
            slot->on_paid_event.add(guard(&A::RewardedInterstitialHandlePaidEventHighECPM));
            break;
        case Tier::Medium:
            slot->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdFailedToPresentMediumECPM));
            slot->on_ad_did_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidPresentMediumECPM));
            slot->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidDismissMediumECPM));
            slot->on_paid_event.add(guard(&A::RewardedInterstitialHandlePaidEventMediumECPM));
            break;
        case Tier::Low:
            slot->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdFailedToPresentLowECPM));
            slot->on_ad_did_present_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidPresentLowECPM));
            slot->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::RewardedInterstitialHandleAdDidDismissLowECPM));
            slot->on_paid_event.add(guard(&A::RewardedInterstitialHandlePaidEventLowECPM));
            break;
    }
    log(pick(tier, "Tolva >> Admob:riad:Loaded_H_ECPM", "Tolva >> Admob:riad:Loaded_M_ECPM",
             "Tolva >> Admob:riad:Loaded_L_ECPM"));
    // Set after the handlers are in place, so an ad that passes the readiness check already has
    // its dismissal handler, which the reward and the next load depend on.
    rewarded_interstitial_loaded(tier) = true;
    AdReport::answered(AdFormat::RewardedInterstitial, tier, AdCounter::Fills, report_now());
    report_full_screen_ad(*slot, AdFormat::RewardedInterstitial, tier);
}

// ---- Handlers: a direct line, then the step on the main thread ------------------------------

void AdmobAdsManager::RewardedInterstitialHandleAdFailedToPresentHighECPM(
    const ads::AdError& error) {
    rewarded_interstitial_failed_to_present(Tier::High, error);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidPresentHighECPM() {
    rewarded_interstitial_presented(Tier::High);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidDismissHighECPM() {
    rewarded_interstitial_dismissed(Tier::High);
}
// The amount in the AdValue is not used; the paid step needs only the tier.
void AdmobAdsManager::RewardedInterstitialHandlePaidEventHighECPM(const ads::AdValue&) {
    rewarded_interstitial_paid(Tier::High);
}
void AdmobAdsManager::RewardedInterstitialHandleAdFailedToPresentMediumECPM(
    const ads::AdError& error) {
    rewarded_interstitial_failed_to_present(Tier::Medium, error);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidPresentMediumECPM() {
    rewarded_interstitial_presented(Tier::Medium);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidDismissMediumECPM() {
    rewarded_interstitial_dismissed(Tier::Medium);
}
void AdmobAdsManager::RewardedInterstitialHandlePaidEventMediumECPM(const ads::AdValue&) {
    rewarded_interstitial_paid(Tier::Medium);
}
void AdmobAdsManager::RewardedInterstitialHandleAdFailedToPresentLowECPM(
    const ads::AdError& error) {
    rewarded_interstitial_failed_to_present(Tier::Low, error);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidPresentLowECPM() {
    rewarded_interstitial_presented(Tier::Low);
}
void AdmobAdsManager::RewardedInterstitialHandleAdDidDismissLowECPM() {
    rewarded_interstitial_dismissed(Tier::Low);
}
void AdmobAdsManager::RewardedInterstitialHandlePaidEventLowECPM(const ads::AdValue&) {
    rewarded_interstitial_paid(Tier::Low);
}

// Queues the return to NotLoaded for the tier in use. The direct line is written for medium and
// low only, while the queued step has a line for each tier.
void AdmobAdsManager::rewarded_interstitial_failed_to_present(Tier tier, const ads::AdError&) {
    if (tier != Tier::High)
        log("Rewarded interstitial ad has failed to present.");
    post([this, tier] {
        // Checked when the step runs, not when the event arrived, so a step for a tier that has
        // gone out of use in between changes nothing.
        if (!rewarded_interstitial_flags().is(tier))
            return;
        riAdStatus = AdLoadingStatus::NotLoaded;
        log(pick(tier, "Tolva >> Admob:riad:FailedToShow:HECPM",
                 "Tolva >> Admob:riad:FailedToShow:MECPM",
                 "Tolva >> Admob:riad:FailedToShow:LECPM"));
    });
}

// Clears the load status and the fallback once the ad is on screen. The loaded flag stays set
// until dismissal, so LoadRewardedInterstitial still finds an ad ready and requests no other while
// this one is showing.
void AdmobAdsManager::rewarded_interstitial_presented(Tier tier) {
    log("Rewarded interstitial ad has presented.");
    post([this, tier] {
        if (!rewarded_interstitial_flags().is(tier))
            return;
        // This tier delivered an ad, so the entry its request made in the next tier's event is no
        // longer wanted. Low has none to remove.
        if (tier == Tier::High)
            RewardInterstitialMediumECPM.unsubscribe(*this,
                                                     &AdmobAdsManager::LoadRewardedInterstitial);
        if (tier == Tier::Medium)
            RewardInterstitialLowECPM.unsubscribe(*this,
                                                  &AdmobAdsManager::LoadRewardedInterstitial);
        riAdStatus = AdLoadingStatus::NotLoaded;
        log(pick(tier, "Tolva >> Admob:riad:Displayed_H_Ecpm",
                 "Tolva >> Admob:riad:Displayed_M_Ecpm", "Tolva >> Admob:riad:Displayed_L_Ecpm"));
        raise(tiered(Ev::RewardedInterstitialAdDisplayed_H_ECPM, tier));
    });
}

// Pays the stored callback whether or not the viewer earned the reward, then asks for the
// next ad from the top.
void AdmobAdsManager::rewarded_interstitial_dismissed(Tier tier) {
    log("Rewarded interstitial ad has dismissed presentation.");
    post([this, tier] {
        const TierFlags flags = rewarded_interstitial_flags();
        if (!flags.is(tier))
            return;
        // Must come before the reload at the end of this step, or the readiness check would still
        // see this ad and no request would go out.
        rewarded_interstitial_loaded(tier) = false;
        if (tier == Tier::High)
            RewardInterstitialMediumECPM.unsubscribe(*this,
                                                     &AdmobAdsManager::LoadRewardedInterstitial);
        if (tier == Tier::Medium)
            RewardInterstitialLowECPM.unsubscribe(*this,
                                                  &AdmobAdsManager::LoadRewardedInterstitial);
        // Also needed for the reload, since a status of Loading would turn it away.
        riAdStatus = AdLoadingStatus::NotLoaded;
        log(pick(tier, "Tolva >> Admob:riad:Closed_H_Ecpm", "Tolva >> Admob:riad:Closed_M_Ecpm",
                 "Tolva >> Admob:riad:Closed_L_Ecpm"));
        raise(tiered(Ev::RewardedInterstitialAdClosed_H_ECPM, tier));
        if (NotifyReward) {
            // Calls a copy, because the callback may itself call ShowRewardedInterstitialAd, which
            // assigns NotifyReward while the call is still running.
            RewardUserDelegate reward = NotifyReward;
            reward();
            AdReport::count(AdFormat::RewardedInterstitial, tier, AdCounter::Rewards);
        }
        // Flags first, then the load, which reads them. After a medium ad closes, for instance,
        // the next request is for high, and medium is tried again only if high fails.
        flags.only(Tier::High);
        LoadRewardedInterstitial();
    });
}

// Keeps the tier: moving it back to high here would leave a medium or low ad whose paid
// event comes before its dismissal unpaid, still marked loaded and never reloaded.
void AdmobAdsManager::rewarded_interstitial_paid(Tier tier) {
    debug("Rewarded interstitial ad has received a paid event.");
    post([this, tier] {
        // Dismissal moves the flags to high, so a paid event from a medium or low ad that arrives
        // after its dismissal stops here.
        if (!rewarded_interstitial_flags().is(tier))
            return;
        if (tier == Tier::High)
            RewardInterstitialMediumECPM.unsubscribe(*this,
                                                     &AdmobAdsManager::LoadRewardedInterstitial);
        if (tier == Tier::Medium)
            RewardInterstitialLowECPM.unsubscribe(*this,
                                                  &AdmobAdsManager::LoadRewardedInterstitial);
        log(pick(tier, "Tolva >> give reward to user after watching riAd_H_Ecpm",
                 "Tolva >> give reward to user after watching riAd_M_Ecpm",
                 "Tolva >> give reward to user after watching riAd_L_Ecpm"));
        // Only the event is raised here. Calling NotifyReward and counting the reward belong to
        // the dismissal step.
        raise(tiered(Ev::RewardedInterstitialAdReward_H_ECPM, tier));
    });
}

}  // namespace vexo
