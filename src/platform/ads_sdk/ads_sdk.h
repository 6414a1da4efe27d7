#pragma once

// The simulated phone ads SDK in one include.
#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/ad_types.h"
#include "platform/ads_sdk/app_open_ad.h"
#include "platform/ads_sdk/banner_layout.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/fill_plan.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "platform/ads_sdk/rewarded_interstitial_ad.h"
