#include "platform/ads_sdk/rewarded_ad.h"

namespace vexo::ads {

using detail::EventAccess;

RewardedAd::RewardedAd(MobileAds& ads, std::string unit_id)
    : FullScreenAd(ads, std::move(unit_id)) {}

void RewardedAd::load(const AdRequest& /*request*/) {
    load_into_self();
}

void RewardedAd::show() {
    show_full_screen(nullptr);
}

void RewardedAd::destroy() {
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    forget_ad();
    on_ad_loaded.clear();
    on_ad_failed_to_load.clear();
    on_ad_opening.clear();
    on_ad_closed.clear();
    on_ad_failed_to_show.clear();
    on_paid_event.clear();
    on_ad_did_record_impression.clear();
    on_user_earned_reward.clear();
}

void RewardedAd::raise_loaded() {
    EventAccess::raise(on_ad_loaded);
}
void RewardedAd::raise_failed_to_load(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_load, error);
}
void RewardedAd::raise_opened() {
    EventAccess::raise(on_ad_opening);
}
void RewardedAd::raise_impression() {
    EventAccess::raise(on_ad_did_record_impression);
}
void RewardedAd::raise_paid(const AdValue& value) {
    EventAccess::raise(on_paid_event, value);
}
void RewardedAd::raise_failed_to_show(const AdError& error) {
    EventAccess::raise(on_ad_failed_to_show, error);
}
void RewardedAd::raise_reward(const Reward& reward, const RewardCallback& /*on_reward*/) {
    EventAccess::raise(on_user_earned_reward, reward);
}
void RewardedAd::raise_closed() {
    EventAccess::raise(on_ad_closed);
}

}  // namespace vexo::ads
