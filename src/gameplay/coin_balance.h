#pragma once

#include <cstdint>
#include <limits>

namespace vexo {

// A coin balance plus what was won, held at the largest 32-bit value rather than wrapping
// round to a debt.
inline int32_t add_coins(int32_t balance, int32_t added) {
    const int64_t sum = int64_t(balance) + int64_t(added);
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

}  // namespace vexo
