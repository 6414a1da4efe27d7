// A steady frame of real play must not touch the heap: the gameplay scene with the
// autopilot fighting, after the level's first half minute, runs a minute on what is
// already allocated. Shots, hit effects and coin sparkles come and go all the while, so
// this is where copying templates and destroying objects would show.

#include <gtest/gtest.h>

#include <string>

#include "autopilot_fixture.h"
#include "support/allocation_counter.h"

namespace vexo::testing {
namespace {

using vexo::testing::AllocationCount;

constexpr double kWarmupSeconds = 30;
constexpr int kCountedFrames = 3600;

class SteadyPlayAllocation : public AutopilotInPlay {};

// The seed and level of the busy-level benchmark: a minute of fighting without the
// level ending.
TEST_F(SteadyPlayAllocation, AMinuteOfFightingAllocatesNothing) {
    start({.seed = 1, .level = 4});
    play(kWarmupSeconds);
    Engine& engine = host->engine();
    const uint64_t loads = engine.scenes().loads_completed();
    const int64_t score_before = game().S_Counter;
    // The game's frames are counted; the pilot's looking and pressing in between is the
    // test's own doing and is not.
    int64_t allocations = 0;
    std::string sizes;
    for (int f = 0; f < kCountedFrames; ++f) {
        pilot->tick();
        AllocationCount counter;
        engine.step_frame();
        counter.stop();
        if (counter.count() > 0 && sizes.empty())
            sizes = "frame " + std::to_string(f) + ": " + counter.sizes();
        allocations += counter.count();
    }
    // Still the same level, and a fight: otherwise the count would prove nothing.
    ASSERT_EQ(engine.scenes().loads_completed(), loads);
    EXPECT_GT(game().S_Counter, score_before);
    EXPECT_EQ(allocations, 0) << "first counted, " << sizes;
}

}  // namespace
}  // namespace vexo::testing
