/*
 * Passes an earned reward to the event and ignores the per-show callback.
 */
#include "platform/ads_sdk/rewarded_ad.h"

namespace vexo::ads {

void RewardedAd::raise_reward(const Reward& reward, const RewardCallback& /*on_reward*/) {
    detail::EventAccess::raise(on_user_earned_reward, reward);
}

}  // namespace vexo::ads
