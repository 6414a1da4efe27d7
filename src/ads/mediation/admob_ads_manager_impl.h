#pragma once

// Shared by the ad manager's source files only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/mediation/admob_ads_manager.h"

namespace vexo {

template <class... Args>
std::function<void(Args...)> AdmobAdsManager::guard(void (AdmobAdsManager::*handler)(Args...)) {
    return [life = life_, handler](Args... args) {
        if (AdmobAdsManager* self = life->self)
            (self->*handler)(args...);
    };
}

// One of three lines, by tier.
inline std::string_view pick(Tier tier, std::string_view high, std::string_view medium,
                             std::string_view low) {
    return tier == Tier::High ? high : tier == Tier::Medium ? medium : low;
}

// The event of a tier in a block of three (high, medium, low) of the catalogue.
inline AdmobGAEvents tiered(AdmobGAEvents high, Tier tier) {
    return AdmobGAEvents(int(high) + int(tier));
}

// Fires a tier's reload, so that the report sees which requests it made.
template <class Event>
void fire_reload(Event& event) {
    const AdReport::ReloadScope reload;
    event.fire();
}

// An ad object let go with loads still under way: the report counts them as dropped.
template <class Ad>
void report_abandoned(const std::shared_ptr<Ad>& ad, AdFormat format, Tier tier) {
    if (ad)
        AdReport::abandoned(format, tier, ad->loads_in_flight());
}

// The text form of an SDK failure, as the ad log lines carry it.
inline std::string failure_text(const ads::AdError& error) {
    return error.text();
}

}  // namespace vexo
