/*
 * Builds the ad for load(), and delivers its reward through the callback given to show() instead
 * of an event.
 */
#include "platform/ads_sdk/rewarded_interstitial_ad.h"

namespace vexo::ads {

void RewardedInterstitialAd::load(MobileAds& ads, std::string unit_id, const AdRequest& /*request*/,
                                  LoadCallback done) {
    load_by_unit<RewardedInterstitialAd>(
        ads, std::move(unit_id), std::move(done), [](MobileAds& sdk, const std::string& unit) {
            // The constructor is private, so std::make_shared could not call it.
            return std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(sdk, unit));
        });
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> on_reward) {
    show_full_screen(std::move(on_reward));
}

void RewardedInterstitialAd::raise_reward(const Reward& reward, const RewardCallback& on_reward) {
    // Calling an empty std::function would throw, so show() may be given none.
    if (on_reward)
        on_reward(reward);
}

}  // namespace vexo::ads
