/*
 * Both calls go to shared helpers; load_by_unit gets a factory that fixes the orientation.
 */
#include "platform/ads_sdk/app_open_ad.h"

namespace vexo::ads {

void AppOpenAd::load(MobileAds& ads, std::string unit_id, ScreenOrientation orientation,
                     const AdRequest& /*request*/, LoadCallback done) {
    load_by_unit<AppOpenAd>(
        ads, std::move(unit_id), std::move(done),
        [orientation](MobileAds& sdk, const std::string& unit) {
            // The constructor is private, so std::make_shared could not call it.
            return std::shared_ptr<AppOpenAd>(new AppOpenAd(sdk, unit, orientation));
        });
}

void AppOpenAd::show() {
    show_full_screen(nullptr);
}

}  // namespace vexo::ads
