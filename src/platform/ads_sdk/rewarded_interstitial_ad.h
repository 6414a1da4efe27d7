#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/presented_ad_events.h"

namespace vexo::ads {

class MobileAds;

// A rewarded full-screen ad that the SDK hands over once loaded: load() answers with a
// new object or an error. The reward goes to the callback given to show(), on the SDK
// thread, before the dismissal. Every event is raised on the SDK thread.
class RewardedInterstitialAd final : public detail::PresentedFullScreenAd {
  public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;

    // `done` runs on the SDK thread after the unit's latency: with the ad and a null
    // error, or with a null ad and the error (valid during the call only).
    static void load(MobileAds& ads, std::string unit_id, const AdRequest& request,
                     LoadCallback done);

    void show(std::function<void(const Reward&)> on_reward);
    using PresentedFullScreenAd::reward_item;
    std::string_view format_name() const override { return "rewarded_interstitial"; }

  private:
    RewardedInterstitialAd(MobileAds& ads, std::string unit_id)
        : PresentedFullScreenAd(ads, std::move(unit_id)) {}

    bool pays_reward() const override { return true; }
    void raise_reward(const Reward& reward, const RewardCallback& on_reward) override;
};

}  // namespace vexo::ads
