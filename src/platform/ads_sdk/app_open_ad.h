#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/presented_ad_events.h"

namespace vexo::ads {

class MobileAds;

// A full-screen ad for the moment the player comes back to the app. The SDK hands it over
// once loaded: load() answers with a new object or an error. Every event is raised on the
// SDK thread.
class AppOpenAd final : public detail::PresentedFullScreenAd {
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
    ScreenOrientation orientation() const { return orientation_; }
    std::string_view format_name() const override { return "app_open"; }

  private:
    AppOpenAd(MobileAds& ads, std::string unit_id, ScreenOrientation orientation)
        : PresentedFullScreenAd(ads, std::move(unit_id)), orientation_(orientation) {}

    ScreenOrientation orientation_;
};

}  // namespace vexo::ads
