#pragma once

// The simulated mobile-ads SDK that the mediation layer is written against.
#include "platform/ads_sdk/ads_sdk.h"
