// Firing the pooled gun must not touch the heap: the twenty projectiles are made once,
// and a shot only moves one of them to the muzzle and switches it on.
//
// This file replaces the global allocation functions for this test program. They forward
// to malloc/free and count only on a thread that has switched counting on, so the other
// tests of the program are unaffected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gameplay/weapons/object_pooling.h"
#include "gameplay/weapons/p_bullet.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

constexpr int kSizesKept = 8;

struct CounterState {
    bool on = false;
    int64_t count = 0;
    std::size_t sizes[kSizesKept] = {};  // of the first allocations counted
};
thread_local CounterState t_counter;

// Called for each counted allocation. To see where one comes from, run the test under
// gdb with `break counted_allocation` and take a backtrace.
[[gnu::noinline]] void counted_allocation(std::size_t size) {
    CounterState& c = t_counter;
    if (c.count < kSizesKept)
        c.sizes[c.count] = size;
    ++c.count;
    asm volatile("" ::: "memory");  // keeps the function, and the breakpoint, in place
}

void* allocate(std::size_t size) {
    if (t_counter.on)
        counted_allocation(size);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    if (t_counter.on)
        counted_allocation(size);
    const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
    void* p = nullptr;
    return posix_memalign(&p, alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* allocate_aligned_or_throw(std::size_t size, std::align_val_t align) {
    if (void* p = allocate_aligned(size, align))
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
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate_aligned_or_throw(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate_aligned_or_throw(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, align);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace vexo {
namespace {

// Counts this thread's allocations while it lives. Nothing in its scope may allocate on
// purpose: no gtest assertions, no messages.
class AllocationCount {
  public:
    AllocationCount() { t_counter = CounterState{true}; }
    ~AllocationCount() { stop(); }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    void stop() { t_counter.on = false; }
    int64_t count() const { return t_counter.count; }
    // "64, 16 bytes", for failure messages; call after stop().
    std::string sizes() const {
        std::string out;
        for (int64_t i = 0; i < count() && i < kSizesKept; ++i)
            out += (i ? ", " : "") + std::to_string(t_counter.sizes[i]);
        if (count() > kSizesKept)
            out += ", ...";
        return out + " bytes";
    }
};

struct PooledGun {
    PooledGun() {
        World& world = engine.world();
        GameObject& shot = world.create_unborn("Shot");
        shot.add_component<Rigidbody>().use_gravity = false;
        shot.add_component<SphereCollider>().radius = 0.2f;
        shot.add_component<P_Bullet>();
        shot.add_component<Bullet_Travel>().speed = 40;
        world.make_template(shot);
        GameObject& muzzle = world.create_object("Muzzle");
        GameObject& gun = world.create_object("Gun");
        pool = &gun.add_component<ObjectPooling>();
        pool->Bullet = &shot;
        pool->Cube = &muzzle;
        pool->B_PR = &gun;
        engine.step_frame();
    }
    // Twenty shots, two frames apart, then frames until every one is back in the pool.
    void volley() {
        for (int n = 0; n < ObjectPooling::kPoolSize; ++n) {
            pool->Shooting_Btn();
            engine.run_frames(2);
        }
        engine.run_frames(60);
    }
    Engine engine;
    ObjectPooling* pool = nullptr;
};

// What switching one projectile on and off costs the engine by itself, with no weapon
// code involved: the floor under any firing.
int64_t activation_cost(GameObject& projectile) {
    AllocationCount allocations;
    projectile.set_active(true);
    projectile.set_active(false);
    allocations.stop();
    return allocations.count();
}

int64_t count_volley(PooledGun& gun) {
    AllocationCount allocations;
    gun.volley();
    allocations.stop();
    return allocations.count();
}

// Whatever the engine's activation costs, the weapon adds nothing of its own: no flight
// bookkeeping, no scheduled switch-offs, no contacts grow anything once warm.
TEST(PooledGunAllocation, AVolleyCostsNoMoreThanSwitchingItsShotsOnAndOff) {
    PooledGun gun;
    // The first volleys bring the scheduler and physics queues to their working size.
    gun.volley();
    gun.volley();
    const int64_t floor = activation_cost(*gun.pool->Pooling[0]);
    const int64_t counted = count_volley(gun);
    EXPECT_EQ(counted, floor * ObjectPooling::kPoolSize);
    EXPECT_EQ(gun.pool->Pooling.size(), 20u);
    EXPECT_EQ(gun.pool->Find_Pool_Obj(), gun.pool->Pooling[0].get());
}

TEST(PooledGunAllocation, AVolleyAllocatesNothingOnceThePoolIsWarm) {
    PooledGun gun;
    gun.volley();
    gun.volley();
    if (const int64_t floor = activation_cost(*gun.pool->Pooling[0]); floor > 0)
        GTEST_SKIP() << "switching an object on and off allocates " << floor
                     << " times in the engine itself (World::update_activation)";
    EXPECT_EQ(count_volley(gun), 0);
}

// A press on an exhausted pool finds nothing and does nothing, allocation included.
TEST(PooledGunAllocation, APressOnAnEmptyPoolAllocatesNothing) {
    PooledGun gun;
    for (int n = 0; n < ObjectPooling::kPoolSize; ++n)
        gun.pool->Shooting_Btn();
    int64_t counted;
    {
        AllocationCount allocations;
        for (int n = 0; n < 5; ++n)
            gun.pool->Shooting_Btn();
        allocations.stop();
        counted = allocations.count();
    }
    EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace vexo
