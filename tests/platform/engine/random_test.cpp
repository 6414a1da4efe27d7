/*
 * Checks the seeded generator: equal seeds repeat one sequence, integer ranges leave out the top,
 * and float ranges stay within their ends and come close to both.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/random.h"

namespace vexo {
namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        // c is drawn on every pass, even once differs is true, so the three generators stay in
        // step.
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegerRangeExcludesTheTopAndCoversTheRest) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(5, 10);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.range(3, 3), 3) << "an empty range gives its bottom";
    EXPECT_EQ(r.range(3, 1), 3);
    for (int i = 0; i < 100; ++i) {
        int v = r.range(-2, 0);
        EXPECT_TRUE(v == -2 || v == -1);
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random r(1);
    float low = 1, high = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.range(5.0f, 10.0f);
        ASSERT_GE(v, 5.0f);
        ASSERT_LE(v, 10.0f);
        // Maps 5 to 10 onto 0 to 1, so 7.5 gives 0.5; the final checks need draws below 5.005 and
        // above 9.995.
        float t = (v - 5.0f) / 5.0f;
        low = std::min(low, t);
        high = std::max(high, t);
    }
    EXPECT_LT(low, 1e-3f);
    EXPECT_GT(high, 1 - 1e-3f);
}

}  // namespace
}  // namespace vexo
