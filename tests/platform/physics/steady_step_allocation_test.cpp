// A steady physics step must not touch the heap: once a scene has run for a while, its
// working memory has reached its size and later steps reuse it.
//
// This file replaces the global allocation functions for the whole test program. They
// forward to malloc and free, and count only while a test has switched counting on for
// its own thread, so every other test is unaffected.

#include <cstdlib>
#include <new>

#include "physics_test_support.h"

namespace {

thread_local bool t_counting = false;
thread_local long t_allocations = 0;

void* allocate(std::size_t size) {
    if (t_counting)
        ++t_allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vexo::testing {
namespace {

using SteadyStep = PhysicsTest;

TEST_F(SteadyStep, AllocatesNothingOnceWarm) {
    ground();
    GameObject& zone = object("Zone", {6, 1, 0});
    box(zone, {2, 2, 2}).is_trigger = true;
    for (int i = 0; i < 30; ++i) {
        GameObject& o = object("Body", {float(i % 6) * 1.5f - 4, 0.5f + float(i / 6), 0});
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

    t_allocations = 0;
    t_counting = true;
    for (int i = 0; i < 200; ++i)
        shuttle_step(i);
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
    EXPECT_GT(physics.touching_pair_count(), 20u);
}

}  // namespace
}  // namespace vexo::testing
