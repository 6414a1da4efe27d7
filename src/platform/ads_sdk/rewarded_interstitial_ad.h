#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/full_screen_ad.h"

namespace vexo::ads {

class MobileAds;

// A rewarded full-screen ad that the SDK hands over once loaded: load() answers with a
// new object or an error. The reward goes to the callback given to show(), on the SDK
// thread, before the dismissal. Every event is raised on the SDK thread.
class RewardedInterstitialAd final : public detail::FullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;

    // `done` runs on the SDK thread after the unit's latency: with the ad and a null
    // error, or with a null ad and the error (valid during the call only).
    static void load(MobileAds& ads, std::string unit_id, const AdRequest& request,
                     LoadCallback done);

    void show(std::function<void(const Reward&)> on_reward);
    // Pending events are dropped, the handlers are removed and later calls do nothing.
    void destroy();
    using FullScreenAd::reward_item;

    AdEvent<> on_ad_did_present_full_screen_content;
    AdEvent<const AdError&> on_ad_failed_to_present_full_screen_content;
    AdEvent<> on_ad_did_dismiss_full_screen_content;
    AdEvent<const AdValue&> on_paid_event;
    AdEvent<> on_ad_did_record_impression;

  private:
    RewardedInterstitialAd(MobileAds& ads, std::string unit_id)
        : FullScreenAd(ads, std::move(unit_id)) {}

    void raise_opened() override;
    void raise_impression() override;
    void raise_paid(const AdValue& value) override;
    void raise_failed_to_show(const AdError& error) override;
    bool pays_reward() const override { return true; }
    void raise_reward(const Reward& reward, const RewardCallback& on_reward) override;
    void raise_closed() override;
};

}  // namespace vexo::ads
