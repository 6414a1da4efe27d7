#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/full_screen_ad.h"

namespace vexo::ads {

class MobileAds;

// A full-screen ad for the moment the player comes back to the app. The SDK hands it over
// once loaded: load() answers with a new object or an error. Every event is raised on the
// SDK thread.
class AppOpenAd final : public detail::FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

    // `done` runs on the SDK thread after the unit's latency: with the ad and a null
    // error, or with a null ad and the error (valid during the call only).
    static void load(MobileAds& ads, std::string unit_id, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    static void load(MobileAds& ads, std::string unit_id, const AdRequest& request,
                     LoadCallback done) {
        load(ads, std::move(unit_id), ScreenOrientation::LandscapeLeft, request, std::move(done));
    }

    void show();
    // Pending events are dropped, the handlers are removed and later calls do nothing.
    void destroy();
    ScreenOrientation orientation() const { return orientation_; }

    AdEvent<> on_ad_did_present_full_screen_content;
    AdEvent<const AdError&> on_ad_failed_to_present_full_screen_content;
    AdEvent<> on_ad_did_dismiss_full_screen_content;
    AdEvent<const AdValue&> on_paid_event;
    AdEvent<> on_ad_did_record_impression;

  private:
    AppOpenAd(MobileAds& ads, std::string unit_id, ScreenOrientation orientation)
        : FullScreenAd(ads, std::move(unit_id)), orientation_(orientation) {}

    void raise_opened() override;
    void raise_impression() override;
    void raise_paid(const AdValue& value) override;
    void raise_failed_to_show(const AdError& error) override;
    void raise_closed() override;

    ScreenOrientation orientation_;
};

}  // namespace vexo::ads
