/*
 * Loads and shows interstitial ads through three price tiers, each with its own ad object and unit
 * id. LoadInterstitial requests the tier in use; when that load fails, interstitial_failed moves
 * the flags one tier down and fires an event list that calls LoadInterstitial again. SDK callbacks
 * arrive in the Handle methods, which only post a step, and the steps change the shared state: the
 * tier flags, iAdStatus and the bound marks. An answer for a tier no longer in use is counted as
 * dropped. Closing an ad replaces its object and returns to the high tier, without a new request.
 */
#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"
#include "ads/mediation/constantss.h"

namespace vexo {

using Ev = AdmobGAEvents;

// Returns a reference to the member itself, so assigning through it replaces the manager's ad
// object.
std::shared_ptr<ads::InterstitialAd>& AdmobAdsManager::interstitial_slot(Tier tier) {
    return tier == Tier::High ? interstitial : tier == Tier::Medium ? interstitial2 : interstitial3;
}

// Has to pick tiers in the same way as interstitial_slot, since the two are used together to build
// an ad object for a tier.
const std::string& AdmobAdsManager::interstitial_unit(Tier tier) const {
    return tier == Tier::High     ? ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM
           : tier == Tier::Medium ? ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM
                                  : ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
}

void AdmobAdsManager::LoadInterstitial() {
    // A ready ad or a pending load ends the call, so repeated calls do not stack requests. The
    // remote switch blocks only on the exact text "0"; any other text lets the load through.
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
        !ads_allowed() || Constantss::adsRemoteConfigStatus == "0" || !online())
        return;
    const std::optional<Tier> tier = interstitial_flags().in_use();
    if (!tier)
        return;
    switch (*tier) {
        case Tier::High:
            log("Tolva >> Admob:iad:LoadRequest_H_Ecpm");
            // Subscribed before the request goes out, so that a failure finds an entry to fire.
            // The high tier arms the list that leads to medium, and medium arms the one that leads
            // to low.
            mediumECPM.subscribe(*this, &AdmobAdsManager::LoadInterstitial);
            raise(Ev::LoadInterstitialHighAd);
            break;
        case Tier::Medium:
            log("Tolva >> Admob:iad:LoadRequest_M_Ecpm");
            lowEcpm.subscribe(*this, &AdmobAdsManager::LoadInterstitial);
            raise(Ev::LoadInterstitialMediumAd);
            break;
        // The last tier arms nothing, because there is no tier below it to fall back to.
        case Tier::Low:
            log("Tolva >> Admob:iad:LoadRequest_L_Ecpm");
            raise(Ev::LoadInterstitialLowAd);
            break;
    }
    // Only the second network's adapter was ready, so no object was made at start.
    std::shared_ptr<ads::InterstitialAd>& ad = interstitial_slot(*tier);
    if (!ad) {
        ad = std::make_shared<ads::InterstitialAd>(sdk(), interstitial_unit(*tier));
        // The bound mark belongs to the object, not the slot. Left true, it would make
        // bind_interstitial skip the new object, and its answers would never arrive.
        interstitial_bound_[int(*tier)] = false;
    }
    // Comes before load() so that the handlers are in place when the answer arrives. An object
    // that is already bound is left as it is.
    bind_interstitial(*tier);
    ad->load(ads::AdRequest{});
    // From here until an answer changes the status, the test at the top turns further load calls
    // away.
    iAdStatus = AdLoadingStatus::Loading;
    AdReport::requested(AdFormat::Interstitial, *tier, interstitial_unit(*tier), report_now());
}

bool AdmobAdsManager::IsInterstitialAdReady() {
    // Reads the flags directly, high first. With neither high nor medium set, the low slot is
    // tested, and an empty slot counts as not ready.
    const auto& ad = Interstitial_High     ? interstitial
                     : Interstitial_Medium ? interstitial2
                                           : interstitial3;
    return ad && ad->is_loaded();
}

void AdmobAdsManager::ShowInterstitial() {
    if (!ads_allowed() || !isAdmobInitialized)
        return;
    const std::optional<Tier> tier = interstitial_flags().in_use();
    if (!tier)
        return;
    // Being offline changes only what is logged and raised. An ad that was loaded earlier is still
    // shown below.
    if (online()) {
        log(pick(*tier, "Tolva >> Admob:iad:ShowCall_H_Ecpm", "Tolva >> Admob:iad:ShowCall_M_Ecmp",
                 "Tolva >> Admob:iad:ShowCall_L_Ecmp"));
        raise(tiered(Ev::ShowInterstitialAdHigh, *tier));
    } else {
        debug("Tolva >> Admob:iad:ShowCall:Offline");
        raise(Ev::InterstialOffline);
    }
    std::shared_ptr<ads::InterstitialAd>& ad = interstitial_slot(*tier);
    // The show call has been reported by now, so show calls can outnumber the ads that are
    // displayed.
    if (!ad || !ad->is_loaded())
        return;
    log(pick(*tier, "Tolva >> Admob:iad:WillDisplay", "Tolva >> Admob:iad:WillDisplay_M_Ecpm",
             "Tolva >> Admob:iad:WillDisplay"));
    raise(tiered(Ev::InterstitialAdWillDisplayHigh, *tier));
    // Set before show(), so code that runs during show() already finds it true.
    ForeGroundedAD = true;
    ad->show();
}

// ---- Handlers: each hands its step to the main thread -------------------------------------

void AdmobAdsManager::bind_interstitial(Tier tier) {
    std::shared_ptr<ads::InterstitialAd>& ad = interstitial_slot(tier);
    // Handlers are added, not replaced, so binding the same object twice would run each step twice
    // per event. The mark limits it to once per object.
    if (!ad || interstitial_bound_[int(tier)])
        return;
    interstitial_bound_[int(tier)] = true;
    using A = AdmobAdsManager;
    // The callbacks carry no tier, so each tier has its own set of handlers, and the choice of
    // handler tells the step which tier it came from.
    switch (tier) {
        case Tier::High:
            ad->on_ad_loaded.add(guard(&A::HandleOnAdLoaded));
            ad->on_ad_failed_to_load.add(guard(&A::HandleOnAdFailedToLoad));
            ad->on_ad_opening.add(guard(&A::HandleOnAdOpened));
            ad->on_ad_closed.add(guard(&A::HandleOnAdClosed));
            break;
        case Tier::Medium:
            ad->on_ad_loaded.add(guard(&A::HandleOnAdLoaded2));
            ad->on_ad_failed_to_load.add(guard(&A::HandleOnAdFailedToLoad2));
            ad->on_ad_opening.add(guard(&A::HandleOnAdOpened2));
            ad->on_ad_closed.add(guard(&A::HandleOnAdClosed2));
            break;
        case Tier::Low:
            ad->on_ad_loaded.add(guard(&A::HandleOnAdLoaded3));
            ad->on_ad_failed_to_load.add(guard(&A::HandleOnAdFailedToLoad3));
            ad->on_ad_opening.add(guard(&A::HandleOnAdOpened3));
            ad->on_ad_closed.add(guard(&A::HandleOnAdClosed3));
            break;
    }
    // Sits behind the same mark as the handlers, so the reporting hooks are attached once per
    // object too.
    report_full_screen_ad(*ad, AdFormat::Interstitial, tier);
}

// The three Bind methods stand for high, medium (2) and low (3). Calling one again does nothing
// until its slot gets a new object.
void AdmobAdsManager::BindIntertitialEvents() {
    bind_interstitial(Tier::High);
}
void AdmobAdsManager::BindIntertitial2Events() {
    bind_interstitial(Tier::Medium);
}
void AdmobAdsManager::BindIntertitial3Events() {
    bind_interstitial(Tier::Low);
}

// In the handlers a name without a number means the high tier, 2 means medium and 3 means low. No
// state is touched here, only in the posted step.
void AdmobAdsManager::HandleOnAdLoaded() {
    post([this] { interstitial_loaded(Tier::High); });
}
void AdmobAdsManager::HandleOnAdFailedToLoad(const ads::AdError& args) {
    // The error is captured by value, because the posted step may run after the callback's
    // reference has ended.
    post([this, args] { interstitial_failed(Tier::High, args); });
}
void AdmobAdsManager::HandleOnAdOpened() {
    post([this] { interstitial_opened(Tier::High); });
}
void AdmobAdsManager::HandleOnAdClosed() {
    post([this] { interstitial_closed(Tier::High); });
}
void AdmobAdsManager::HandleOnAdLoaded2() {
    post([this] { interstitial_loaded(Tier::Medium); });
}
void AdmobAdsManager::HandleOnAdFailedToLoad2(const ads::AdError& args) {
    post([this, args] { interstitial_failed(Tier::Medium, args); });
}
void AdmobAdsManager::HandleOnAdOpened2() {
    post([this] { interstitial_opened(Tier::Medium); });
}
void AdmobAdsManager::HandleOnAdClosed2() {
    post([this] { interstitial_closed(Tier::Medium); });
}
void AdmobAdsManager::HandleOnAdLoaded3() {
    post([this] { interstitial_loaded(Tier::Low); });
}
void AdmobAdsManager::HandleOnAdFailedToLoad3(const ads::AdError& args) {
    post([this, args] { interstitial_failed(Tier::Low, args); });
}
void AdmobAdsManager::HandleOnAdOpened3() {
    post([this] { interstitial_opened(Tier::Low); });
}
void AdmobAdsManager::HandleOnAdClosed3() {
    post([this] { interstitial_closed(Tier::Low); });
}

// ---- Steps, on the main thread ----------------------------------------------------------------

void AdmobAdsManager::interstitial_loaded(Tier tier) {
    const TierFlags flags = interstitial_flags();
    // A late answer for a tier that has been left must not overwrite the status or flags of the
    // current one, so it is only counted.
    if (!flags.is(tier)) {
        AdReport::answered(AdFormat::Interstitial, tier, AdCounter::Dropped, report_now());
        return;
    }
    iAdStatus = AdLoadingStatus::Loaded;
    log(pick(tier, "Tolva >> Admob:iad:Loaded_H_Ecpm", "Tolva >> Admob:iad:Loaded_M_Ecpm",
             "Tolva >> Admob:iad:Loaded_L_Ecpm"));
    raise(tiered(Ev::InterstitialAdLoadedHigh, tier));
    // The fallback is disarmed once an ad is there; otherwise a leftover entry could start a load
    // for the next tier.
    if (tier == Tier::High)
        mediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
    if (tier == Tier::Medium)
        lowEcpm.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
    flags.only(tier);
    AdReport::answered(AdFormat::Interstitial, tier, AdCounter::Fills, report_now());
}

void AdmobAdsManager::interstitial_failed(Tier tier, const ads::AdError& error) {
    const TierFlags flags = interstitial_flags();
    if (!flags.is(tier)) {
        AdReport::answered(AdFormat::Interstitial, tier, AdCounter::Dropped, report_now());
        return;
    }
    // Has to change before the reload below: with the status still Loading, LoadInterstitial would
    // return at once and the fallback would stop here.
    iAdStatus = AdLoadingStatus::NoInventory;
    log(std::string(pick(tier, "Tolva >> Admob:iad:NoInventory_H_Ecpm :: ",
                         "Tolva >> Admob:iad:NoInventory_M_Ecpm :: ",
                         "Tolva >> Admob:iad:NoInventory_L_Ecpm :: ")) +
        failure_text(error));
    raise(tiered(Ev::InterstitialAdNoInventoryHigh, tier));
    AdReport::answered(AdFormat::Interstitial, tier, AdCounter::NoFills, report_now());
    switch (tier) {
        // For example, a high failure clears Interstitial_High and sets Interstitial_Medium, then
        // mediumECPM calls LoadInterstitial, which now finds medium in use and requests
        // interstitial2. The flags must change first, or the high tier would be asked again.
        case Tier::High:
            Interstitial_High = false;
            Interstitial_Medium = true;
            // With no entry in the list the tier has still moved down, and the next call to
            // LoadInterstitial requests medium.
            if (mediumECPM.has_entries())
                fire_reload(mediumECPM);
            break;
        case Tier::Medium:
            flags.only(Tier::Low);
            if (lowEcpm.has_entries())
                fire_reload(lowEcpm);
            break;
        case Tier::Low:
            // Back to the top without a request: the game asks again.
            flags.only(Tier::High);
            break;
    }
}

void AdmobAdsManager::interstitial_opened(Tier tier) {
    // Status and isAdPlaying are set before the tier test, so they follow the screen even when the
    // flags have moved on to another tier.
    iAdStatus = AdLoadingStatus::NotLoaded;
    Constantss::isAdPlaying = true;
    // The low tier's opening is acted on whichever tier is in use.
    if (tier != Tier::Low && !interstitial_flags().is(tier))
        return;
    raise(tiered(Ev::InterstitialAdDisplayedHigh, tier));
    log(pick(tier, "Tolva >> Admob:iad:Displayed_H_Ecpm", "Tolva >> Admob:iad:Displayed_M_Ecpm",
             "Tolva >> Admob:iad:Displayed_L_Ecpm"));
    if (tier == Tier::High)
        mediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
    if (tier == Tier::Medium)
        lowEcpm.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
}

void AdmobAdsManager::interstitial_closed(Tier tier) {
    // The event, isAdPlaying and the status are handled for a closing ad of any tier; only the
    // replacement of the object below depends on the tier in use.
    raise(tiered(Ev::InterstitialAdClosed_High_ECPM, tier));
    Constantss::isAdPlaying = false;
    iAdStatus = AdLoadingStatus::NotLoaded;
    const TierFlags flags = interstitial_flags();
    if (!flags.is(tier))
        return;
    if (tier == Tier::High)
        mediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
    if (tier == Tier::Medium)
        lowEcpm.unsubscribe(*this, &AdmobAdsManager::LoadInterstitial);
    std::shared_ptr<ads::InterstitialAd>& ad = interstitial_slot(tier);
    // Reported while the slot still holds the old object, before it is destroyed and replaced.
    report_abandoned(ad, AdFormat::Interstitial, tier);
    if (ad)
        ad->destroy();
    ad = std::make_shared<ads::InterstitialAd>(sdk(), interstitial_unit(tier));
    // The new object has no handlers yet; the next LoadInterstitial for this tier binds them
    // before it loads.
    interstitial_bound_[int(tier)] = false;
    flags.only(Tier::High);
    log(pick(tier, "Tolva >> Admob:iad:Closed_H_Ecpm", "Tolva >> Admob:iad:Closed_M_Ecpm",
             "Tolva >> Admob:iad:Closed_L_Ecpm"));
}

}  // namespace vexo
