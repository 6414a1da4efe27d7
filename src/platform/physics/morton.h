#pragma once

#include <cstdint>

namespace vexo::physics {

// Morton (Z-order) codes of two coordinates interleave their bits, so that cells near
// each other in space get codes near each other.

// Spreads the low 26 bits of v to the even bits.
inline uint64_t spread_bits(uint64_t v) {
    v &= 0x3ffffff;
    v = (v | v << 16) & 0x0000ffff0000ffffull;
    v = (v | v << 8) & 0x00ff00ff00ff00ffull;
    v = (v | v << 4) & 0x0f0f0f0f0f0f0f0full;
    v = (v | v << 2) & 0x3333333333333333ull;
    v = (v | v << 1) & 0x5555555555555555ull;
    return v;
}

// The even bits of v, packed: the inverse of spread_bits.
inline uint32_t gather_bits(uint64_t v) {
    v &= 0x5555555555555555ull;
    v = (v | v >> 1) & 0x3333333333333333ull;
    v = (v | v >> 2) & 0x0f0f0f0f0f0f0f0full;
    v = (v | v >> 4) & 0x00ff00ff00ff00ffull;
    v = (v | v >> 8) & 0x0000ffff0000ffffull;
    v = (v | v >> 16) & 0x00000000ffffffffull;
    return uint32_t(v);
}

}  // namespace vexo::physics
