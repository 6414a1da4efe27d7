/*
 * Defines the interstitial as the shared full-screen ad plus a format name, which show copies into
 * the on-screen record.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/ads_sdk/full_screen_ad_events.h"

namespace vexo::ads {

// A full-screen ad between screens.
class InterstitialAd final : public detail::FullScreenAdWithEvents {
  public:
    using FullScreenAdWithEvents::FullScreenAdWithEvents;
    std::string_view format_name() const override { return "interstitial"; }
};

}  // namespace vexo::ads
