#pragma once

#include <string>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/full_screen_ad.h"

namespace vexo::ads::detail {

// The events that the app-open and the rewarded interstitial ad share: ads that the SDK
// hands over once loaded, and that report being presented and dismissed. Every event is
// raised on the SDK thread.
class PresentedFullScreenAd : public FullScreenAd {
  public:
    // Pending events are dropped, the handlers are removed and later calls do nothing.
    void destroy();

    AdEvent<> on_ad_did_present_full_screen_content;
    AdEvent<const AdError&> on_ad_failed_to_present_full_screen_content;
    AdEvent<> on_ad_did_dismiss_full_screen_content;
    AdEvent<const AdValue&> on_paid_event;
    AdEvent<> on_ad_did_record_impression;

  protected:
    PresentedFullScreenAd(MobileAds& ads, std::string unit_id)
        : FullScreenAd(ads, std::move(unit_id)) {}

  private:
    void raise_opened() override;
    void raise_impression() override;
    void raise_paid(const AdValue& value) override;
    void raise_failed_to_show(const AdError& error) override;
    void raise_closed() override;
};

}  // namespace vexo::ads::detail
