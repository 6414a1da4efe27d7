#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_types.h"

namespace vexo::ads {

class MobileAds;
struct UnitStats;
struct FillPlan;

namespace detail {

class AdObject;

// What scheduled events hold instead of the ad object: the object clears it when it is
// destroyed, and an event that comes due afterwards is dropped.
struct AdLink {
    AdObject* object = nullptr;
    int loads_in_flight = 0;  // requests made and not answered yet
};

// The network's answer to one load request, fixed when the request is made.
struct LoadAnswer {
    bool filled = false;
    AdError error;
    double latency = 0;
    Reward reward;
    AdValue value;
};

// The common part of every ad object: its SDK, its unit and its life. Ad objects are
// neither copied nor moved, so that the link can point at them.
class AdObject {
  public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    const std::string& unit_id() const { return unit_id_; }
    // After destroy() (or destruction) the object raises nothing more.
    bool is_destroyed() const { return link_->object == nullptr; }
    // Load requests whose answer has not come yet; a destroyed object never gets them.
    int loads_in_flight() const { return link_->loads_in_flight; }

  protected:
    AdObject(MobileAds& ads, std::string unit_id);
    virtual ~AdObject();

    MobileAds& sdk() const { return ads_; }
    void end_life() { link_->object = nullptr; }
    // Asserts the caller may use the SDK now (main thread, or inside an SDK callback).
    void check_caller() const;

    // Runs `step(self)` on the SDK thread `delay` game seconds from now; `self` is null
    // when this object has been destroyed by then. A step that raises an event must not
    // touch `self` after the raise: a handler may have destroyed it.
    template <class Self, class Step>
    void after(double delay, Step step) {
        after_for<Self>(ads_, link_, delay, std::move(step));
    }
    // The same for an object known by its link only: it may be gone by the time of the
    // call.
    template <class Self, class Step>
    static void after_for(MobileAds& ads, std::shared_ptr<AdLink> link, double delay, Step step) {
        schedule(ads, delay, [link = std::move(link), step = std::move(step)]() mutable {
            step(static_cast<Self*>(link->object));
        });
    }
    const std::shared_ptr<AdLink>& link() const { return link_; }

    // The SDK's internals the ad kinds build on.
    static void schedule(MobileAds& ads, double delay, std::function<void()> step);
    static LoadAnswer answer_load(MobileAds& ads, const std::string& unit_id);
    static UnitStats& stats_of(MobileAds& ads, const std::string& unit_id);
    static void count_answer(MobileAds& ads, const std::string& unit_id, bool filled);
    // The plan as the SDK reads it, from either thread in its turn.
    static const FillPlan& plan_of(const MobileAds& ads);

  private:
    MobileAds& ads_;
    std::string unit_id_;
    std::shared_ptr<AdLink> link_;
};

}  // namespace detail
}  // namespace vexo::ads
