#pragma once

#include <string>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/full_screen_ad.h"

namespace vexo::ads::detail {

// The events and calls that the interstitial and the rewarded ad share: one object serves
// one ad unit and may be loaded again after its ad was shown. Every event is raised on the
// SDK thread.
class FullScreenAdWithEvents : public FullScreenAd {
  public:
    FullScreenAdWithEvents(MobileAds& ads, std::string unit_id)
        : FullScreenAd(ads, std::move(unit_id)) {}

    void load(const AdRequest& request);
    void show();
    // Pending events are dropped, the handlers are removed and later calls do nothing.
    void destroy();

    AdEvent<> on_ad_loaded;
    AdEvent<const AdError&> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<> on_ad_closed;
    AdEvent<const AdError&> on_ad_failed_to_show;
    AdEvent<const AdValue&> on_paid_event;
    AdEvent<> on_ad_did_record_impression;

  protected:
    // A kind with events of its own removes their handlers here.
    virtual void clear_own_handlers() {}

  private:
    void raise_loaded() override;
    void raise_failed_to_load(const AdError& error) override;
    void raise_opened() override;
    void raise_impression() override;
    void raise_paid(const AdValue& value) override;
    void raise_failed_to_show(const AdError& error) override;
    void raise_closed() override;
};

}  // namespace vexo::ads::detail
