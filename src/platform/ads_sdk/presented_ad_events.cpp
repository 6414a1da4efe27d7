/*
 * Turns the full-screen base's five raise hooks here into the public events, one event per hook;
 * the reward hook is left to derived ads. destroy() ends the ad through the base first and then
 * empties the same five events.
 */
#include "platform/ads_sdk/presented_ad_events.h"

namespace vexo::ads::detail {

void PresentedFullScreenAd::destroy() {
    // A repeated destroy() stops here, before the caller check, and changes nothing.
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    forget_ad();
    on_ad_did_present_full_screen_content.clear();
    on_ad_failed_to_present_full_screen_content.clear();
    on_ad_did_dismiss_full_screen_content.clear();
    on_paid_event.clear();
    on_ad_did_record_impression.clear();
}

void PresentedFullScreenAd::raise_opened() {
    EventAccess::raise(on_ad_did_present_full_screen_content);
}
void PresentedFullScreenAd::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void PresentedFullScreenAd::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void PresentedFullScreenAd::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_present_full_screen_content, error);
}
void PresentedFullScreenAd::raise_closed() {
    EventAccess::raise(on_ad_did_dismiss_full_screen_content);
}

}  // namespace vexo::ads::detail
