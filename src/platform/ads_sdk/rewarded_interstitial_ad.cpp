#include "platform/ads_sdk/rewarded_interstitial_ad.h"

namespace vexo::ads {

using detail::EventAccess;

void RewardedInterstitialAd::load(MobileAds& ads, std::string unit_id, const AdRequest& /*request*/,
                                  LoadCallback done) {
    load_by_unit<RewardedInterstitialAd>(
        ads, std::move(unit_id), std::move(done), [](MobileAds& sdk, const std::string& unit) {
            return std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(sdk, unit));
        });
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> on_reward) {
    show_full_screen(std::move(on_reward));
}

void RewardedInterstitialAd::destroy() {
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    forget_ad();
    on_ad_did_present_full_screen_content.clear();
    on_ad_failed_to_present_full_screen_content.clear();
    on_ad_did_dismiss_full_screen_content.clear();
    on_paid_event.clear();
    on_ad_did_record_impression.clear();
}

void RewardedInterstitialAd::raise_opened() {
    EventAccess::raise(on_ad_did_present_full_screen_content);
}
void RewardedInterstitialAd::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void RewardedInterstitialAd::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void RewardedInterstitialAd::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_present_full_screen_content, error);
}
void RewardedInterstitialAd::raise_reward(const Reward& reward, const RewardCallback& on_reward) {
    if (on_reward)
        on_reward(reward);
}
void RewardedInterstitialAd::raise_closed() {
    EventAccess::raise(on_ad_did_dismiss_full_screen_content);
}

}  // namespace vexo::ads
