/*
 * Answers from the key-value store whether ads are allowed, which needs both the subscription and
 * the remove-ads values to be 0.
 */
#include "ads/mediation/preference_manager.h"

#include "gameplay/saved_keys.h"

namespace vexo {

int32_t PreferenceManager::SubscriptionStatus(const KeyValueStore& store) {
    return keys::Subscription.read(store);
}

bool PreferenceManager::GetAdsStatus(const KeyValueStore& store) {
    if (SubscriptionStatus(store) != 0)
        return false;
    return keys::RemoveAds.read(store) == 0;
}

}  // namespace vexo
