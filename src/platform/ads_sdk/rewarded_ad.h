#pragma once

#include <string>
#include <string_view>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/full_screen_ad_events.h"

namespace vexo::ads {

// A full-screen ad that pays the player when watched to the end: the reward event comes
// before the close.
class RewardedAd final : public detail::FullScreenAdWithEvents {
  public:
    using FullScreenAdWithEvents::FullScreenAdWithEvents;
    // The loaded ad's reward (type and amount).
    using FullScreenAd::reward_item;
    std::string_view format_name() const override { return "rewarded"; }

    AdEvent<const Reward&> on_user_earned_reward;

  protected:
    void clear_own_handlers() override { on_user_earned_reward.clear(); }

  private:
    bool pays_reward() const override { return true; }
    void raise_reward(const Reward& reward, const RewardCallback& on_reward) override;
};

}  // namespace vexo::ads
