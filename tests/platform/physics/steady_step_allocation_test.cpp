// A steady physics step must not touch the heap: once a scene has run for a while, its
// working memory has reached its size and later steps reuse it.
//
// The counting allocator (tests/support/allocation_counter.h) counts only this test's
// own thread, so every other test is unaffected.

#include "physics_test_support.h"
#include "support/allocation_counter.h"

namespace vexo::testing {
namespace {

using SteadyStep = PhysicsTest;

TEST_F(SteadyStep, AllocatesNothingOnceWarm) {
    ground();
    GameObject& zone = object("Zone", {6, 1, 0});
    box(zone, {2, 2, 2}).is_trigger = true;
    for (int i = 0; i < 30; ++i) {
        const int row = i / 6;
        GameObject& o = object("Body", {float(i % 6) * 1.5f - 4, 0.5f + float(row), 0});
        if (i % 2)
            sphere(o);
        else
            box(o);
        body(o);
    }
    // A body shuttling through the trigger keeps pairs starting and ending.
    GameObject& shuttle = object("Shuttle", {6, 1, -3});
    sphere(shuttle);
    Rigidbody& shuttle_body = kinematic(shuttle);
    auto shuttle_step = [&](int i) {
        shuttle_body.move_position({6, 1, float(i % 40) * 0.15f - 3});
        step();
    };
    for (int i = 0; i < 200; ++i)
        shuttle_step(i);  // settles; buffers reach their size

    AllocationCount allocations;
    for (int i = 0; i < 200; ++i)
        shuttle_step(i);
    allocations.stop();
    EXPECT_EQ(allocations.count(), 0) << allocations.sizes();
    EXPECT_GT(physics.touching_pair_count(), 20u);
}

}  // namespace
}  // namespace vexo::testing
