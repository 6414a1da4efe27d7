#include <fmt/format.h>

#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"
#include "ads/mediation/constantss.h"
#include "gameplay/saved_keys.h"

namespace vexo {

using Ev = AdmobGAEvents;

namespace {
constexpr double kAppOpenLifetimeHours = 4.0;
}

AdmobAdsManager::AppOpenPtr& AdmobAdsManager::app_open_slot(Tier tier) {
    return tier == Tier::High     ? appOpenAdHigh
           : tier == Tier::Medium ? appOpenAdMedium
                                  : appOpenAdLow;
}

bool& AdmobAdsManager::app_open_loaded(Tier tier) {
    return tier == Tier::High     ? appopenHighECPMLoaded
           : tier == Tier::Medium ? appopenMediumECPMLoaded
                                  : appopenLowECPMLoaded;
}

bool AdmobAdsManager::IsAppOpenAdAvailable() const {
    const AppOpenPtr& ad = appOpen_High     ? appOpenAdHigh
                           : appOpen_Medium ? appOpenAdMedium
                                            : appOpenAdLow;
    if (!ad)
        return false;
    const double hours = (engine().clock().utc_now() - AppOpenAdloadTime) / 3600.0;
    return hours < kAppOpenLifetimeHours;
}

void AdmobAdsManager::LoadAppOpenAd() {
    if (!isAdmobInitialized || IsAppOpenAdAvailable() || aoAdStatus == AdLoadingStatus::Loading ||
        Constantss::adsRemoteConfigStatus == "0" ||
        keys::canShowAppOpen.read(engine().store()) == 0 || !canShowAppOpen) {
        debug("Returning from loading app open ad");
        return;
    }
    if (!online())
        return;
    if (appOpen_High)
        request_app_open(Tier::High);
    if (appOpen_Medium)
        request_app_open(Tier::Medium);
    if (appOpen_Low)
        request_app_open(Tier::Low);
}

void AdmobAdsManager::request_app_open(Tier tier) {
    using A = AdmobAdsManager;
    std::function<void(AppOpenPtr, const ads::AdError*)> callback;
    switch (tier) {
        case Tier::High:
            appOpenMediumECPM.subscribe(*this, &A::LoadAppOpenAd);
            appOpenLowECPM.unsubscribe(*this, &A::LoadAppOpenAd);
            log("Tolva >> Admob:aoad:LoadRequest_H_Ecpm");
            raise(Ev::LoadAppOpenHighAd);
            callback = guard(&A::appOpenAdLoadCallbackHighECPM);
            break;
        case Tier::Medium:
            appOpenMediumECPM.unsubscribe(*this, &A::LoadAppOpenAd);
            appOpenLowECPM.subscribe(*this, &A::LoadAppOpenAd);
            log("Tolva >> Admob:aoad:LoadRequest_M_Ecpm");
            raise(Ev::LoadAppOpenMediumAd);
            callback = guard(&A::appOpenAdLoadCallbackMediumECPM);
            break;
        case Tier::Low:
            log("Tolva >> Admob:aoad:LoadRequest_L_Ecpm");
            raise(Ev::LoadAppOpenLowAd);
            callback = guard(&A::appOpenAdLoadCallbackLowECPM);
            break;
    }
    const std::string& unit = tier == Tier::High     ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_HIGH_ECPM
                              : tier == Tier::Medium ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM
                                                     : ADMOB_ID.ADMOB_APPOPEN_AD_ID_LOW_ECPM;
    ads::AppOpenAd::load(sdk(), unit, ads::ScreenOrientation::LandscapeLeft, ads::AdRequest{},
                         std::move(callback));
    AdReport::requested(AdFormat::AppOpen, tier, unit, report_now());
}

void AdmobAdsManager::appOpenAdLoadCallbackHighECPM(AppOpenPtr ad, const ads::AdError* error) {
    app_open_load_result(Tier::High, std::move(ad), error);
}
void AdmobAdsManager::appOpenAdLoadCallbackMediumECPM(AppOpenPtr ad, const ads::AdError* error) {
    app_open_load_result(Tier::Medium, std::move(ad), error);
}
void AdmobAdsManager::appOpenAdLoadCallbackLowECPM(AppOpenPtr ad, const ads::AdError* error) {
    app_open_load_result(Tier::Low, std::move(ad), error);
}

// In the SDK's callback; the status and tier steps are queued for the main thread.
void AdmobAdsManager::app_open_load_result(Tier tier, AppOpenPtr ad, const ads::AdError* error) {
    if (error || !ad) {
        const ads::AdError failure = error ? *error : ads::AdError{};
        debug("Failed to load the ad. (reason: " + failure.get_message() + ")");
        post([this, tier, failure] {
            const TierFlags flags = app_open_flags();
            if (!flags.is(tier)) {
                AdReport::answered(AdFormat::AppOpen, tier, AdCounter::Dropped, report_now());
                return;
            }
            aoAdStatus = AdLoadingStatus::NoInventory;
            log(std::string(pick(tier, "Tolva >> Admob:aoad:NoInventory_H_Ecpm :: ",
                                 "Tolva >> Admob:aoad:NoInventory_M_Ecpm :: ",
                                 "Tolva >> Admob:aoad:NoInventory_L_Ecpm :: ")) +
                failure_text(failure));
            raise(tiered(Ev::AppOpenAdNoInventoryHigh, tier));
            AdReport::answered(AdFormat::AppOpen, tier, AdCounter::NoFills, report_now());
            if (tier == Tier::High) {
                flags.only(Tier::Medium);
                if (appOpenMediumECPM.has_entries())
                    fire_reload(appOpenMediumECPM);
            } else if (tier == Tier::Medium) {
                flags.only(Tier::Low);
                if (appOpenLowECPM.has_entries())
                    fire_reload(appOpenLowECPM);
            } else {
                flags.only(Tier::High);
            }
        });
        return;
    }
    post([this, tier] {
        const TierFlags flags = app_open_flags();
        if (!flags.is(tier)) {
            AdReport::answered(AdFormat::AppOpen, tier, AdCounter::Dropped, report_now());
            return;
        }
        aoAdStatus = AdLoadingStatus::Loaded;
        log(pick(tier, "Tolva >> Admob:aoad:Loaded_H_Ecpm", "Tolva >> Admob:aoad:Loaded_M_Ecpm",
                 "Tolva >> Admob:aoad:Loaded_L_Ecpm"));
        raise(tiered(Ev::AppOpenAdLoadedHigh, tier));
        if (tier == Tier::High)
            appOpenMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        if (tier == Tier::Medium)
            appOpenLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        app_open_loaded(tier) = true;
        flags.only(tier);
        AdReport::answered(AdFormat::AppOpen, tier, AdCounter::Fills, report_now());
    });
    AppOpenPtr& slot = app_open_slot(tier);
    slot = std::move(ad);
    report_full_screen_ad(*slot, AdFormat::AppOpen, tier);
    app_open_bound_[int(tier)] = false;
    AppOpenAdloadTime = engine().clock().utc_now();
}

void AdmobAdsManager::ShowAppOpenAd() {
    if (!ads_allowed() || !isAdmobInitialized || !online() || isShowingAppOpenAd ||
        keys::canShowAppOpen.read(engine().store()) == 0 || !canShowAppOpen)
        return;
    std::optional<Tier> tier;
    if (appOpen_High && appopenHighECPMLoaded)
        tier = Tier::High;
    else if (appOpen_Medium && appopenMediumECPMLoaded)
        tier = Tier::Medium;
    else if (appOpen_Low && appopenLowECPMLoaded)
        tier = Tier::Low;
    if (!tier)
        return;
    log(pick(*tier, "Tolva >> Admob:aoad:ShowCall_H_Ecpm", "Tolva >> Admob:aoad:ShowCall_M_Ecpm",
             "Tolva >> Admob:aoad:ShowCall_L_Ecpm"));
    raise(tiered(Ev::ShowAppOpenAdHigh, *tier));
    // A failed presentation drops the object but leaves the loaded flag set.
    AppOpenPtr& ad = app_open_slot(*tier);
    if (!ad)
        return;
    bind_app_open(*tier);
    log(pick(*tier, "Tolva >> Admob:aoad:WillDisplay_H_Ecpm",
             "Tolva >> Admob:aoad:WillDisplay_M_Ecpm", "Tolva >> Admob:aoad:WillDisplay_L_Ecpm"));
    ad->show();
}

void AdmobAdsManager::bind_app_open(Tier tier) {
    AppOpenPtr& ad = app_open_slot(tier);
    if (!ad || app_open_bound_[int(tier)])
        return;
    app_open_bound_[int(tier)] = true;
    using A = AdmobAdsManager;
    switch (tier) {
        case Tier::High:
            ad->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidDismissFullScreenContentHighECPM));
            ad->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdFailedToPresentFullScreenContentHighECPM));
            ad->on_ad_did_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidPresentFullScreenContentHighECPM));
            ad->on_ad_did_record_impression.add(
                guard(&A::HandleAppOpenAdDidRecordImpressionHighECPM));
            ad->on_paid_event.add(guard(&A::HandleAppOpenPaidEventHighECPM));
            break;
        case Tier::Medium:
            ad->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidDismissFullScreenContentMediumECPM));
            ad->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdFailedToPresentFullScreenContentMediumECPM));
            ad->on_ad_did_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidPresentFullScreenContentMediumECPM));
            ad->on_ad_did_record_impression.add(
                guard(&A::HandleAppOpenAdDidRecordImpressionMediumECPM));
            ad->on_paid_event.add(guard(&A::HandleAppOpenPaidEventMediumECPM));
            break;
        case Tier::Low:
            ad->on_ad_did_dismiss_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidDismissFullScreenContentLowECPM));
            ad->on_ad_failed_to_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdFailedToPresentFullScreenContentLowECPM));
            ad->on_ad_did_present_full_screen_content.add(
                guard(&A::HandleAppOpenAdDidPresentFullScreenContentLowECPM));
            ad->on_ad_did_record_impression.add(
                guard(&A::HandleAppOpenAdDidRecordImpressionLowECPM));
            ad->on_paid_event.add(guard(&A::HandleAppOpenPaidEventLowECPM));
            break;
    }
}

void AdmobAdsManager::BindAppOpenEventsHighECPM() {
    bind_app_open(Tier::High);
}
void AdmobAdsManager::BindAppOpenEventsMediumECPM() {
    bind_app_open(Tier::Medium);
}
void AdmobAdsManager::BindAppOpenEventsLowECPM() {
    bind_app_open(Tier::Low);
}

// ---- Handlers: all act in the SDK's callback --------------------------------------------------

void AdmobAdsManager::HandleAppOpenAdDidDismissFullScreenContentHighECPM() {
    app_open_dismissed(Tier::High);
}
void AdmobAdsManager::HandleAppOpenAdFailedToPresentFullScreenContentHighECPM(
    const ads::AdError& error) {
    app_open_failed_to_present(Tier::High, error);
}
void AdmobAdsManager::HandleAppOpenAdDidPresentFullScreenContentHighECPM() {
    app_open_presented(Tier::High);
}
void AdmobAdsManager::HandleAppOpenAdDidRecordImpressionHighECPM() {
    debug("Recorded ad impression");
}
void AdmobAdsManager::HandleAppOpenPaidEventHighECPM(const ads::AdValue& value) {
    app_open_paid(value);
}
void AdmobAdsManager::HandleAppOpenAdDidDismissFullScreenContentMediumECPM() {
    app_open_dismissed(Tier::Medium);
}
void AdmobAdsManager::HandleAppOpenAdFailedToPresentFullScreenContentMediumECPM(
    const ads::AdError& error) {
    app_open_failed_to_present(Tier::Medium, error);
}
void AdmobAdsManager::HandleAppOpenAdDidPresentFullScreenContentMediumECPM() {
    app_open_presented(Tier::Medium);
}
void AdmobAdsManager::HandleAppOpenAdDidRecordImpressionMediumECPM() {
    debug("Recorded ad impression");
}
void AdmobAdsManager::HandleAppOpenPaidEventMediumECPM(const ads::AdValue& value) {
    app_open_paid(value);
}
void AdmobAdsManager::HandleAppOpenAdDidDismissFullScreenContentLowECPM() {
    app_open_dismissed(Tier::Low);
}
void AdmobAdsManager::HandleAppOpenAdFailedToPresentFullScreenContentLowECPM(
    const ads::AdError& error) {
    app_open_failed_to_present(Tier::Low, error);
}
void AdmobAdsManager::HandleAppOpenAdDidPresentFullScreenContentLowECPM() {
    app_open_presented(Tier::Low);
}
void AdmobAdsManager::HandleAppOpenAdDidRecordImpressionLowECPM() {
    debug("Recorded ad impression");
}
void AdmobAdsManager::HandleAppOpenPaidEventLowECPM(const ads::AdValue& value) {
    app_open_paid(value);
}

void AdmobAdsManager::app_open_dismissed(Tier tier) {
    debug("Closed app open ad");
    app_open_slot(tier) = nullptr;
    isShowingAppOpenAd = false;
    raise(tiered(Ev::AppOpenAdClosed_High_ECPM, tier));
    aoAdStatus = AdLoadingStatus::NotLoaded;
    const TierFlags flags = app_open_flags();
    if (flags.is(tier)) {
        if (tier == Tier::High)
            appOpenMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        if (tier == Tier::Medium)
            appOpenLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        app_open_loaded(tier) = false;
        flags.only(Tier::High);
        log(pick(tier, "Tolva >> Admob:aoad:Closed_H_Ecpm", "Tolva >> Admob:aoad:Closed_M_Ecpm",
                 "Tolva >> Admob:aoad:Closed_L_Ecpm"));
        const int scene = engine().scenes().active_build_index();
        if (scene != 3 && scene != 2 && scene != 5 && scene != 4) {
            debug("Tolva >> Showing Small Banner After App Open Ad");
            ShowSmallBanner(ads::BannerPosition::Top);
        }
    }
    LoadAppOpenAd();
}

void AdmobAdsManager::app_open_failed_to_present(Tier tier, const ads::AdError& error) {
    debug("Failed to present the ad (reason: " + error.get_message() + ")");
    app_open_slot(tier) = nullptr;
    raise(tiered(Ev::AppOpenAdClosed_High_ECPM, tier));
    aoAdStatus = AdLoadingStatus::NotLoaded;
    const TierFlags flags = app_open_flags();
    if (flags.is(tier)) {
        if (tier == Tier::High)
            appOpenMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        if (tier == Tier::Medium)
            appOpenLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
        flags.only(Tier::High);
        log(pick(tier, "Tolva >> Admob:aoad:FailedToShow_H_Ecpm",
                 "Tolva >> Admob:aoad:FailedToShow_M_Ecpm",
                 "Tolva >> Admob:aoad:FailedToShow_L_Ecpm"));
    }
    LoadAppOpenAd();
}

void AdmobAdsManager::app_open_presented(Tier tier) {
    debug("Displayed app open ad");
    raise(tiered(Ev::AppOpenAdDisplayedHigh, tier));
    log(pick(tier, "Tolva >> Admob:aoad:Displayed_H_Ecpm", "Tolva >> Admob:aoad:Displayed_M_Ecpm",
             "Tolva >> Admob:aoad:Displayed_L_Ecpm"));
    if (tier == Tier::High)
        appOpenMediumECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
    if (tier == Tier::Medium)
        appOpenLowECPM.unsubscribe(*this, &AdmobAdsManager::LoadAppOpenAd);
    isShowingAppOpenAd = true;
}

void AdmobAdsManager::app_open_paid(const ads::AdValue& value) {
    debug(fmt::format("Received paid event. (currency: {}, value: {}", value.currency_code,
                      value.value_micros));
}

}  // namespace vexo
