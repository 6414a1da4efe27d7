// A steady frame must not touch the heap: once the scene is set up and its queues have
// reached their working size, frames run on what is already allocated.
//
// The counting allocator (tests/support/allocation_counter.h) counts only this test's
// own thread, so the other tests of the program are unaffected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "support/allocation_counter.h"

namespace vexo {
namespace {

using vexo::testing::AllocationCount;

// Stores outside the optimiser's sight, so that an allocation made on purpose stays.
int* volatile g_sink = nullptr;

class Walker : public Reflected<Walker> {
  public:
    static void describe(TypeBuilder<Walker>& t) {
        t.name("SteadyFrameWalker")
            .method("Pulse", &Walker::Pulse)
            .method("Explode", &Walker::Explode);
    }
    void update() override { ++updates; }
    void fixed_update() override { ++fixed_updates; }
    void Pulse() { ++pulses; }
    void Explode() { ++explosions; }

    int64_t updates = 0;
    int64_t fixed_updates = 0;
    int64_t pulses = 0;
    int64_t explosions = 0;
};

TEST(SteadyFrameAllocationCounter, CountsOnlyWhileOn) {
    g_sink = new int(1);
    delete g_sink;
    int64_t counted;
    {
        AllocationCount allocations;
        g_sink = new int(2);
        delete g_sink;
        g_sink = new int[3];
        delete[] g_sink;
        allocations.stop();
        g_sink = new int(4);  // after stop: not counted
        delete g_sink;
        counted = allocations.count();
    }
    EXPECT_EQ(counted, 2);
}

// The engine is a separate library: its allocations must reach the replacement too,
// or a zero below would prove nothing.
TEST(SteadyFrameAllocationCounter, SeesAllocationsInsideTheEngine) {
    Engine engine;
    int64_t counted;
    {
        AllocationCount allocations;
        engine.world().create_object("Counted").add_component<Walker>();
        engine.step_frame();
        counted = allocations.count();
    }
    EXPECT_GT(counted, 0);
}

TEST(SteadyFrameAllocation, ThousandBehavioursWithPendingCallsAllocateNothing) {
    constexpr int kBehaviours = 1000;
    constexpr int kWarmupFrames = 30;
    constexpr int kMeasuredFrames = 100;
    constexpr float kPulseInterval = 0.1f;

    Engine engine;
    std::vector<Walker*> walkers;
    for (int i = 0; i < kBehaviours; ++i) {
        auto& object = engine.world().create_object("Walker" + std::to_string(i));
        walkers.push_back(&object.add_component<Walker>());
    }
    // Every other one repeats every 0.1 s, first calls spread over one interval; every
    // third one has a call far in the future.
    for (int i = 0; i < kBehaviours; ++i) {
        Walker& w = *walkers[size_t(i)];
        if (i % 2 == 0)
            w.invoke_repeating("Pulse", kPulseInterval * float(i) / kBehaviours, kPulseInterval);
        if (i % 3 == 0)
            w.invoke("Explode", 1000.0f);
    }
    engine.run_frames(kWarmupFrames);

    struct Counts {
        int64_t updates, fixed_updates, pulses;
    };
    std::vector<Counts> before;
    for (const Walker* w : walkers)
        before.push_back({w->updates, w->fixed_updates, w->pulses});
    const uint64_t first_frame = engine.clock().frame_count();

    int64_t counted;
    std::string sizes;
    {
        AllocationCount allocations;
        for (int frame = 0; frame < kMeasuredFrames; ++frame)
            engine.step_frame();
        allocations.stop();
        counted = allocations.count();
        sizes = allocations.sizes();
    }
    EXPECT_EQ(counted, 0) << "allocations during " << kMeasuredFrames
                          << " steady frames, first ones of " << sizes
                          << "; break on counted_allocation in gdb to see where";

    // The frames did the work they are meant to: otherwise a zero proves nothing.
    ASSERT_EQ(engine.clock().frame_count() - first_frame, uint64_t(kMeasuredFrames));
    const int64_t physics_steps = walkers[0]->fixed_updates - before[0].fixed_updates;
    // 100 frames of 1/60 s hold 83 or 84 physics steps of 0.02 s.
    EXPECT_GE(physics_steps, 83);
    EXPECT_LE(physics_steps, 84);
    for (int i = 0; i < kBehaviours; ++i) {
        const Walker& now = *walkers[size_t(i)];
        const Counts& then = before[size_t(i)];
        SCOPED_TRACE("walker " + std::to_string(i));
        EXPECT_EQ(now.updates - then.updates, kMeasuredFrames);
        EXPECT_EQ(now.fixed_updates - then.fixed_updates, physics_steps);
        EXPECT_EQ(now.explosions, 0);
        EXPECT_EQ(now.is_invoking("Explode"), i % 3 == 0);
        if (i % 2 == 0) {
            // 100 frames are 1.67 s: 16 or 17 repeats of a 0.1 s call.
            EXPECT_GE(now.pulses - then.pulses, 16);
            EXPECT_LE(now.pulses - then.pulses, 17);
            EXPECT_TRUE(now.is_invoking("Pulse"));
        } else {
            EXPECT_EQ(now.pulses, 0);
        }
    }
}

}  // namespace
}  // namespace vexo
