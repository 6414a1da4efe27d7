#pragma once

#include "platform/ads_sdk/fill_plan.h"

namespace vexo {

class AdmobAdsManager;

// The ad network `vexo play` plays with: most requests fill after a short latency and
// the ad manager's low tiers always fill, so every waterfall ends in an ad and the
// reward placements pay. The units follow the identifier record the manager chose when
// it was created; without a manager every unit misses its every fourth request.
ads::FillPlan play_fill_plan(const AdmobAdsManager* manager);

}  // namespace vexo
