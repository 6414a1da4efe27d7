/*
 * Gives an interstitial its load, show and destroy calls and turns the steps FullScreenAd queues
 * into its events. Results arrive through the handlers, not from the calls, so a game waits for
 * on_ad_loaded before it calls show.
 */
#include "platform/ads_sdk/interstitial_ad.h"

namespace vexo::ads {

using detail::EventAccess;

InterstitialAd::InterstitialAd(MobileAds& ads, std::string unit_id)
    : FullScreenAd(ads, std::move(unit_id)) {}

void InterstitialAd::load(const AdRequest& /*request*/) {
    load_into_self();
}

void InterstitialAd::show() {
    // No reward callback is passed, as an interstitial leaves pays_reward at false.
    show_full_screen(nullptr);
}

void InterstitialAd::destroy() {
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    // Dropping the held ad affects only this object; a show already accepted runs on to its end.
    forget_ad();
    on_ad_loaded.clear();
    on_ad_failed_to_load.clear();
    on_ad_opening.clear();
    on_ad_closed.clear();
    on_ad_failed_to_show.clear();
    on_paid_event.clear();
    on_ad_did_record_impression.clear();
}

void InterstitialAd::raise_loaded() {
    EventAccess::raise(on_ad_loaded);
}
void InterstitialAd::raise_failed_to_load(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_load, error);
}
void InterstitialAd::raise_opened() {
    EventAccess::raise(on_ad_opening);
}
void InterstitialAd::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void InterstitialAd::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void InterstitialAd::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_show, error);
}
void InterstitialAd::raise_closed() {
    EventAccess::raise(on_ad_closed);
}

}  // namespace vexo::ads
