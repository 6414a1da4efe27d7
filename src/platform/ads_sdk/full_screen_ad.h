#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_object.h"

namespace vexo::ads::detail {

// What interstitial, rewarded, rewarded-interstitial and app-open ads share: holding one
// loaded ad, and a show that takes over the screen (pausing the app) until it ends.
class FullScreenAd : public AdObject {
  public:
    // A loaded ad not yet shown. Showing uses the ad up, whatever the show's end.
    bool is_loaded() const { return loaded_ && !is_destroyed(); }

  protected:
    using RewardCallback = std::function<void(const Reward&)>;

    FullScreenAd(MobileAds& ads, std::string unit_id) : AdObject(ads, std::move(unit_id)) {}

    // Takes the answer's ad into this object.
    void take_ad(const LoadAnswer& answer);
    // A load into this object: raise_loaded or raise_failed_to_load after the latency.
    void load_into_self();
    // Loads by unit: `done` gets a new ad object, or the error, after the latency.
    template <class Ad, class Make>
    static void load_by_unit(MobileAds& ads, std::string unit_id,
                             std::function<void(std::shared_ptr<Ad>, const AdError*)> done,
                             Make make);
    void show_full_screen(RewardCallback on_reward);
    void forget_ad() { loaded_ = false; }
    const Reward& reward_item() const { return reward_; }

    // Each kind raises its own events under its own names.
    virtual void raise_loaded() {}
    virtual void raise_failed_to_load(const AdError& /*error*/) {}
    virtual void raise_opened() = 0;
    virtual void raise_impression() = 0;
    virtual void raise_paid(const AdValue& value) = 0;
    virtual void raise_failed_to_show(const AdError& error) = 0;
    // Rewarded kinds: the reward of a watched ad, before the end event.
    virtual bool pays_reward() const { return false; }
    virtual void raise_reward(const Reward& /*reward*/, const RewardCallback& /*on_reward*/) {}
    virtual void raise_closed() = 0;

  private:
    void fail_show(AdError error);

    bool loaded_ = false;
    Reward reward_;
    AdValue value_;
};

template <class Ad, class Make>
void FullScreenAd::load_by_unit(MobileAds& ads, std::string unit_id,
                                std::function<void(std::shared_ptr<Ad>, const AdError*)> done,
                                Make make) {
    const LoadAnswer answer = answer_load(ads, unit_id);
    const double latency = answer.latency;
    schedule(ads, latency,
             [&ads, unit_id = std::move(unit_id), answer, done = std::move(done), make] {
                 count_answer(ads, unit_id, answer.filled);
                 if (!answer.filled) {
                     if (done)
                         done(nullptr, &answer.error);
                     return;
                 }
                 std::shared_ptr<Ad> ad = make(ads, unit_id);
                 ad->take_ad(answer);
                 if (done)
                     done(std::move(ad), nullptr);
             });
}

}  // namespace vexo::ads::detail
