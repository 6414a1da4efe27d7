#pragma once

#include <cstdint>

namespace vexo {

class KeyValueStore;

namespace placements {

// Twice `balance`, or 100 when it is 0; at most the largest value a saved integer holds.
int32_t doubled_balance(int32_t balance);

// The doubling reward: the saved coin balance "tt_coin" becomes twice its value, or 100
// when it is 0. Returns the new balance, which is also written.
int32_t double_coin_balance(KeyValueStore& store);

// "tt_coin" + `amount`, written and returned.
int32_t add_to_coin_balance(KeyValueStore& store, int32_t amount);

// `value` + 1 without overflow: a count that rises once per reward has no upper bound of
// its own, so it stops at the largest value a saved integer holds.
int32_t raised_by_one(int32_t value);

}  // namespace placements
}  // namespace vexo
