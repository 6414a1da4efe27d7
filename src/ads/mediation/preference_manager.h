#pragma once

#include <cstdint>

namespace vexo {

class KeyValueStore;

// Whether ads are switched off by a stored setting ("Subscription" or "RemoveAds").
struct PreferenceManager {
    static int32_t SubscriptionStatus(const KeyValueStore& store);
    // True when ads may be loaded and shown. "RemoveAds" is read only while the
    // subscription reads 0.
    static bool GetAdsStatus(const KeyValueStore& store);
};

}  // namespace vexo
