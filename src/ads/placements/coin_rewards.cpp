#include "ads/placements/coin_rewards.h"

#include <algorithm>
#include <limits>

#include "gameplay/coin_balance.h"
#include "gameplay/saved_keys.h"

namespace vexo::placements {

namespace {
constexpr int32_t kFirstReward = 100;

// Saved integers are 32-bit; a balance doubled often enough stops at the limit instead of
// wrapping round to a negative one.
int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t doubled_balance(int32_t balance) {
    return balance == 0 ? kFirstReward : saturate(int64_t(balance) * 2);
}

int32_t double_coin_balance(KeyValueStore& store) {
    const int32_t doubled = doubled_balance(keys::tt_coin.read(store));
    keys::tt_coin.write(store, doubled);
    store.flush();
    return doubled;
}

int32_t add_to_coin_balance(KeyValueStore& store, int32_t amount) {
    const int32_t balance = add_coins(keys::tt_coin.read(store), amount);
    keys::tt_coin.write(store, balance);
    store.flush();
    return balance;
}

int32_t raised_by_one(int32_t value) {
    return add_coins(value, 1);
}

}  // namespace vexo::placements
