#include "platform/ads_sdk/app_open_ad.h"

namespace vexo::ads {

using detail::EventAccess;

void AppOpenAd::load(MobileAds& ads, std::string unit_id, ScreenOrientation orientation,
                     const AdRequest& /*request*/, LoadCallback done) {
    load_by_unit<AppOpenAd>(
        ads, std::move(unit_id), std::move(done),
        [orientation](MobileAds& sdk, const std::string& unit) {
            return std::shared_ptr<AppOpenAd>(new AppOpenAd(sdk, unit, orientation));
        });
}

void AppOpenAd::show() {
    show_full_screen(nullptr);
}

void AppOpenAd::destroy() {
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

void AppOpenAd::raise_opened() {
    EventAccess::raise(on_ad_did_present_full_screen_content);
}
void AppOpenAd::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void AppOpenAd::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void AppOpenAd::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_present_full_screen_content, error);
}
void AppOpenAd::raise_closed() {
    EventAccess::raise(on_ad_did_dismiss_full_screen_content);
}

}  // namespace vexo::ads
