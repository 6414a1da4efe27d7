// Firing the pooled gun must not touch the heap: the twenty projectiles are made once,
// and a shot only moves one of them to the muzzle and switches it on.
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

#include "gameplay/weapons/object_pooling.h"
#include "gameplay/weapons/p_bullet.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/allocation_counter.h"

namespace vexo {
namespace {

using vexo::testing::AllocationCount;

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
