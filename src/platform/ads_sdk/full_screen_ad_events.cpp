/*
 * Connects the shared full-screen steps to public events: load and show pass straight to
 * FullScreenAd, whose queued steps call back the raise methods on the SDK thread. Since a show
 * uses up the ad, each further show needs another load that fills.
 */
#include "platform/ads_sdk/full_screen_ad_events.h"

namespace vexo::ads::detail {

using detail::EventAccess;

void FullScreenAdWithEvents::load(const AdRequest& /*request*/) {
    load_into_self();
}

void FullScreenAdWithEvents::show() {
    show_full_screen(nullptr);
}

// A second call returns at the guard. Destroying an ad on screen does not free the screen: the end
// step still does that, and resumes the app.
void FullScreenAdWithEvents::destroy() {
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    forget_ad();
    on_ad_loaded.clear();
    on_ad_failed_to_load.clear();
    on_ad_opening.clear();
    on_ad_closed.clear();
    on_ad_failed_to_show.clear();
    on_paid_event.clear();
    on_ad_did_record_impression.clear();
    clear_own_handlers();
}

void FullScreenAdWithEvents::raise_loaded() {
    EventAccess::raise(on_ad_loaded);
}
void FullScreenAdWithEvents::raise_failed_to_load(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_load, error);
}
void FullScreenAdWithEvents::raise_opened() {
    EventAccess::raise(on_ad_opening);
}
void FullScreenAdWithEvents::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void FullScreenAdWithEvents::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void FullScreenAdWithEvents::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_show, error);
}
void FullScreenAdWithEvents::raise_closed() {
    EventAccess::raise(on_ad_closed);
}

}  // namespace vexo::ads::detail
