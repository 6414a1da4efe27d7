#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/radix_sort.h"

namespace vexo::physics {
namespace {

using Entry = std::pair<uint64_t, uint32_t>;  // a key and the item's place before sorting

// Both ways of sorting (one by one for a few items, by passes for many) give what a
// stable comparison sort gives, on the bits from `first_bit` up, with many equal keys.
TEST(RadixSort, MatchesAStableSortOnEitherSideOfTheSmallCase) {
    std::mt19937_64 random(7);
    for (size_t n : {size_t(0), size_t(1), size_t(2), kInsertionSortMax - 1, kInsertionSortMax,
                     kInsertionSortMax + 1, size_t(1000)}) {
        for (int first_bit : {0, 32}) {
            std::vector<Entry> items;
            for (uint32_t i = 0; i < n; ++i)
                items.emplace_back(random() % 16 << 40 | random() % 4 << 32 | random(), i);
            std::vector<Entry> expected = items;
            std::stable_sort(expected.begin(), expected.end(), [&](const Entry& a, const Entry& b) {
                return a.first >> first_bit < b.first >> first_bit;
            });
            std::vector<Entry> scratch;
            radix_sort(
                items, scratch, [](const Entry& e) { return e.first; }, first_bit);
            EXPECT_EQ(items, expected) << n << " items from bit " << first_bit;
        }
    }
}

}  // namespace
}  // namespace vexo::physics
