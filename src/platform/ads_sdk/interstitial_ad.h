#pragma once

#include <string>

#include "platform/ads_sdk/full_screen_ad_events.h"

namespace vexo::ads {

// A full-screen ad between screens.
class InterstitialAd final : public detail::FullScreenAdWithEvents {
  public:
    using FullScreenAdWithEvents::FullScreenAdWithEvents;
};

}  // namespace vexo::ads
