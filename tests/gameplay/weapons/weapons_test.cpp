/*
 * Fires pooled, free-flying and held-trigger shots in a simulated world and checks what each
 * flight and hit leaves behind. The fixtures build templates, spawn points and targets, and the
 * tests then press, collide and advance time, reading back active flags, velocities, scores and
 * counts of root objects. Fields have to be filled before the frame or the activation that starts
 * a component, because that is when the pool fills, the shot looks up its manager and the gun's
 * loop begins.
 */
#include <gtest/gtest.h>

#include <array>

#include "gameplay/weapons/object_pooling.h"
#include "gameplay/weapons/p_bullet.h"
#include "gameplay/weapons/player_bullet.h"
#include "platform/packages/mesh_exploder.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "world/world_fixture.h"

namespace vexo {
namespace {

using testing::WorldFixture;

// ---- The pool --------------------------------------------------------------------------

class Pool : public WorldFixture {
  protected:
    // The pool copies its template on its first frame, so Bullet, Cube and B_PR must be set before
    // the step_frame that ends this constructor. Each test therefore starts with the pool already
    // filled. The aim is turned 90 degrees and the muzzle is not, which lets a test tell the two
    // directions apart.
    Pool() {
        bullet = &make_template("Shot");
        bullet->add_component<Rigidbody>().use_gravity = false;
        bullet->add_component<Bullet_Travel>().speed = 10;
        muzzle = &object("Muzzle", {1, 2, 3});
        aim = &object("Aim");
        aim->set_rotation(Quat::euler(0, 90, 0));
        GameObject& gun = object("Gun");
        pool = &gun.add_component<ObjectPooling>();
        pool->Bullet = bullet;
        pool->Cube = muzzle;
        pool->B_PR = aim;
        engine.step_frame();
    }
    // A copy's active flag is what marks it as busy, so counting active copies gives the shots in
    // flight.
    int in_flight() const {
        int n = 0;
        for (const auto& p : pool->Pooling)
            n += p->active_self() ? 1 : 0;
        return n;
    }
    GameObject* bullet = nullptr;
    GameObject* muzzle = nullptr;
    GameObject* aim = nullptr;
    ObjectPooling* pool = nullptr;
};

TEST_F(Pool, FillsTwentyInactiveCopiesOnItsFirstFrame) {
    EXPECT_EQ(ObjectPooling::instance.get(), pool);
    ASSERT_EQ(pool->Pooling.size(), 20u);
    EXPECT_EQ(in_flight(), 0);
    EXPECT_EQ(pool->Find_Pool_Obj(), pool->Pooling[0].get());
}

// No frame runs between the presses, so no flight can end and free a copy. Presses 1 to 20 use up
// the pool; press 21 finds nothing to activate and is dropped. The z of 3 comes from the muzzle at
// {1, 2, 3}.
TEST_F(Pool, TwentyOnePressesFireTwentyAndTheLastIsLost) {
    for (int n = 0; n < 21; ++n)
        pool->Shooting_Btn();
    EXPECT_EQ(in_flight(), 20);
    EXPECT_EQ(pool->Find_Pool_Obj(), nullptr);
    for (const auto& p : pool->Pooling)
        EXPECT_FLOAT_EQ(p->position().z, 3);
}

TEST_F(Pool, FlightTakesTheAimAndEndsAfterPointSevenSeconds) {
    pool->Shooting_Btn();
    GameObject& shot = *pool->Pooling[0];
    auto* body = shot.get_component<Rigidbody>();
    engine.step_frame();
    // The first frame flies along the rotation the copy had, then turns to the aim.
    EXPECT_NEAR(body->velocity.z, 10, 1e-4f);
    engine.step_frame();
    EXPECT_NEAR(body->velocity.x, 10, 1e-4f);
    // Two frames have already run, so this ends slightly past 0.6 s, still short of the 0.7 s
    // flight. The next 0.1 s crosses the limit.
    seconds(0.6);
    EXPECT_TRUE(shot.active_self());
    seconds(0.1);
    EXPECT_FALSE(shot.active_self());
}

// Entry 0 is fired at 0 s, hit at 0.5 s and fired again at once. Its first flight would have ended
// at 0.7 s and its second ends at 1.2 s. The checks fall at about 1.15 s, past the old end but
// before the new one, and at 1.25 s. Entry 1 stays in flight at the hit, so the freed entry 0 is
// what the search must return.
TEST_F(Pool, AShotThatHitsSomethingIsFreeAndFiredNextWithAFullFlight) {
    pool->Shooting_Btn();
    pool->Shooting_Btn();
    seconds(0.5);
    collide(*pool->Pooling[0], object("Wall"));
    EXPECT_FALSE(pool->Pooling[0]->active_self());
    EXPECT_EQ(pool->Find_Pool_Obj(), pool->Pooling[0].get());
    pool->Shooting_Btn();
    EXPECT_TRUE(pool->Pooling[0]->active_self());
    // The calls its first flight scheduled must not end the second one early.
    seconds(0.65);
    EXPECT_TRUE(pool->Pooling[0]->active_self());
    seconds(0.1);
    EXPECT_FALSE(pool->Pooling[0]->active_self());
}

// ---- What a hit does --------------------------------------------------------------------

class Hits : public WorldFixture {
  protected:
    // The enemies go into game->Enemy in the same order as into the array, so index n means the
    // same enemy in both.
    Hits() {
        effect = &make_template("Effect");
        for (int n = 0; n < 4; ++n) {
            enemies[size_t(n)] = &object("Enemy" + std::to_string(n));
            game->Enemy.emplace_back(enemies[size_t(n)]);
        }
        engine.log().add_memory_sink();
    }
    // This shot has no Bullet_Travel, so a hit destroys it. With that component beside it, as in
    // the pooled test below, the object is switched off and kept instead.
    P_Bullet& shot(Vec3 at = {0, 5, 0}) {
        GameObject& o = object("Shot", at);
        auto& b = o.add_component<P_Bullet>();
        b.Enemy_Destory_Particals = effect;
        return b;
    }
    GameObject* effect = nullptr;
    std::array<GameObject*, 4> enemies{};
};

// The first four names map to enemies 0 to 3. The lower-case "blue" and "Purple" match none, which
// shows that the comparison is case-sensitive, yet both still score 100 and leave an effect. The
// score is not reset between passes, so it climbs from 100 to 600.
TEST_F(Hits, NamedEnemiesSwitchOffTheirControllerEnemy) {
    const std::array<const char*, 6> names{"Red", "Blue", "Green", "Yellow", "blue", "Purple"};
    for (size_t n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n]);
        for (GameObject* e : enemies)
            e->set_active(true);
        GameObject& target = object(names[n], {}, "Enemy");
        collide(shot().game_object(), target);
        // For n of 4 and 5 the expected value is true for every k, so an unmatched name must leave
        // all four enemies on.
        for (size_t k = 0; k < enemies.size(); ++k)
            EXPECT_EQ(enemies[k]->active_self(), k != n);
        EXPECT_EQ(game->S_Counter, 100 * int(n + 1));
    }
    EXPECT_EQ(count_roots("Effect"), 6);
    // The shots are counted a frame after the last hit, so the check does not depend on
    // destruction being immediate.
    engine.step_frame();
    EXPECT_EQ(count_roots("Shot"), 0) << "every shot is destroyed by its hit";
}

// With the shot at y 5 the effect lands at 5 - 1.5 = 3.5, while x and z carry over unchanged. The
// count of 1 also shows that the template itself is not counted as a root.
TEST_F(Hits, EffectStandsOnePointFiveBelowTheShot) {
    collide(shot({2, 5, 7}).game_object(), object("Blue", {}, "Enemy"));
    ASSERT_EQ(count_roots("Effect"), 1);
    const Vec3 at = find_root("Effect")->position();
    EXPECT_FLOAT_EQ(at.x, 2);
    EXPECT_FLOAT_EQ(at.y, 3.5f);
    EXPECT_FLOAT_EQ(at.z, 7);
}

// The wall bears an enemy's name but lacks the Enemy tag. A score of 0 with enemy 0 still on shows
// that the name counts only together with the tag.
TEST_F(Hits, UntaggedTargetsOnlyEndTheShot) {
    GameObject& wall = object("Red");
    collide(shot().game_object(), wall);
    EXPECT_EQ(game->S_Counter, 0);
    EXPECT_EQ(count_roots("Effect"), 0);
    EXPECT_TRUE(enemies[0]->active_self());
}

// The wreck has to be placed before the car is moved: it stands at the car's z of 20, whereas the
// car ends up at its holder's {-4, 0, 0}. Taking the position after parking would put the wreck at
// z 0.
TEST_F(Hits, TrafficCarLeavesAWreckScoresAndParksOnItsHolder) {
    auto& manager = object("Traffic", {-4, 0, 0}).add_component<TrafficManager>();
    GameObject& car = world.create_object("Car", &manager.game_object());
    car.set_position({10, 0, 20});
    car.set_tag("Traffic");
    auto& vehicle = car.add_component<TrafficVehicle>();
    vehicle.manager = &manager;
    vehicle.wreck = &make_template("Wreck");
    auto& b = shot();
    b.trafficMgr = &manager;
    collide(b.game_object(), car);
    EXPECT_EQ(game->S_Counter, 100);
    ASSERT_EQ(count_roots("Wreck"), 1);
    EXPECT_FLOAT_EQ(find_root("Wreck")->position().z, 20);
    EXPECT_FALSE(car.active_self());
    EXPECT_FLOAT_EQ(car.position().x, -4);
    EXPECT_FLOAT_EQ(car.position().z, 0);
}

// A target tagged Shatter breaks without scoring. Its collider goes off with it, so the broken
// object no longer blocks anything.
TEST_F(Hits, ShatterBreaksTheObjectAndDisablesItsCollider) {
    GameObject& crate = object("Crate", {}, "Shatter");
    auto& collider = crate.add_component<BoxCollider>();
    auto& exploder = crate.add_component<MeshExploder>();
    collide(shot().game_object(), crate);
    EXPECT_TRUE(exploder.exploded());
    EXPECT_FALSE(collider.enabled());
    EXPECT_EQ(game->S_Counter, 0);
}

// The manager is handed to the controller before the frame runs, and the shot's own trafficMgr is
// left unset, so the value found afterwards must have come from game->TM.
TEST_F(Hits, TakesTheControllersTrafficManagerOnItsFirstFrame) {
    auto& manager = object("Traffic").add_component<TrafficManager>();
    game->TM = &manager;
    auto& b = shot();
    engine.step_frame();
    EXPECT_EQ(b.trafficMgr.get(), &manager);
    EXPECT_EQ(P_Bullet::instance.get(), &b);
}

// Both components react to the same collision: one deals the hit, the other switches the object
// off. Adding them in either order shows that the hit is not lost when the object is switched off
// first. Enemy 1 is switched back on for each pass, and two hits at 100 give the final 200.
TEST_F(Hits, APooledShotDealsItsHitAndGoesBackToThePoolInEitherComponentOrder) {
    for (bool travel_first : {false, true}) {
        SCOPED_TRACE(travel_first);
        enemies[1]->set_active(true);
        GameObject& pooled = object("Pooled");
        if (travel_first)
            pooled.add_component<Bullet_Travel>();
        pooled.add_component<P_Bullet>();
        if (!travel_first)
            pooled.add_component<Bullet_Travel>();
        collide(pooled, object("Blue", {}, "Enemy"));
        engine.step_frame();
        EXPECT_FALSE(pooled.active_self());
        EXPECT_FALSE(enemies[1]->active_self());
    }
    EXPECT_EQ(count_roots("Pooled"), 2) << "neither is destroyed";
    EXPECT_EQ(game->S_Counter, 200);
}

// ---- The held-trigger weapon and the launcher -------------------------------------------

class HeldTrigger : public WorldFixture {
  protected:
    // The gun is created unborn so that its delay, templates and muzzles are in place when
    // bring_to_life starts its loop. Both barrels share one template and one muzzle, so the tests
    // tell them apart by the number of bolts.
    HeldTrigger() {
        copy = &make_template("Bolt");
        copy->add_component<Rigidbody>().use_gravity = false;
        GameObject& muzzle = object("Muzzle", {0, 1, 2});
        gun_object = &world.create_unborn("Gun");
        gun_object->set_rotation(Quat::euler(0, 90, 0));
        gun = &gun_object->add_component<Player_Bullet>();
        gun->delaY = 0.5f;
        gun->bulletTemplate = gun->BulletTemplate2 = copy;
        gun->bulletSpawnPoint = gun->bulletSpawnPoint2 = &muzzle;
        gun->bulletSpeed = 4;
        gun->bulletLifetime = 3;
        aim = &object("Aim");
        aim->set_rotation(Quat::euler(0, 45, 0));
        gun->InV_Vxo = aim;
        world.bring_to_life(*gun_object);
    }
    GameObject* copy = nullptr;
    GameObject* gun_object = nullptr;
    GameObject* aim = nullptr;
    Player_Bullet* gun = nullptr;
};

// The loop ticks every 0.5 s from the gun's birth. The tick at 0.5 s fires one copy and the tick
// at 1.0 s fires two, making 3. With a lifetime of 3 s they expire at 3.5 s and 4.0 s, and the
// last count is taken at about 4.15 s.
TEST_F(HeldTrigger, FiresOneCopyPerTickWhileHeldAndStopsAtRelease) {
    gun->check(true);
    seconds(0.45);
    EXPECT_EQ(count_roots("Bolt"), 0) << "aligned to the loop, not to the press";
    seconds(0.1);
    EXPECT_EQ(count_roots("Bolt"), 1);
    gun->check2(true);
    seconds(0.5);
    EXPECT_EQ(count_roots("Bolt"), 3) << "both muzzles on this tick";
    gun->check(false);
    gun->check2(false);
    seconds(1);
    EXPECT_EQ(count_roots("Bolt"), 3);
    seconds(2.1);
    EXPECT_EQ(count_roots("Bolt"), 0) << "each copy lives bulletLifetime seconds";
}

// The velocity follows the gun, whose 90 degree turn points it along +x, whether or not chk is
// set. Only the copy's own rotation changes, from none to the aim's 45 degrees.
TEST_F(HeldTrigger, CopiesFlyAlongTheGunAndTakeTheAimOnlyWhenAsked) {
    for (bool aimed : {false, true}) {
        SCOPED_TRACE(aimed);
        gun->chk = aimed;
        gun->check(true);
        seconds(0.5);
        gun->check(false);
        GameObject* bolt = find_root("Bolt");
        ASSERT_NE(bolt, nullptr);
        const Quat expected = aimed ? aim->rotation() : Quat{};
        EXPECT_NEAR(bolt->rotation().y, expected.y, 1e-5f);
        EXPECT_NEAR(bolt->rotation().w, expected.w, 1e-5f);
        EXPECT_NEAR(bolt->get_component<Rigidbody>()->velocity.x, 4, 1e-4f);
        // A bolt lives 3 s, so without this the next pass could find the old one by name.
        world.destroy(*bolt);
        engine.step_frame();
    }
}

// On enable, active is cleared before the first tick runs while Act survives, so that tick fires
// one bolt instead of two. The 2 s spent disabled would have covered four ticks.
TEST_F(HeldTrigger, EnableResetsTheFirstFlagButNotTheSecond) {
    gun->check(true);
    gun->check2(true);
    gun_object->set_active(false);
    seconds(2);
    EXPECT_EQ(count_roots("Bolt"), 0) << "a disabled gun's loop is stopped";
    gun_object->set_active(true);
    EXPECT_FALSE(gun->active);
    EXPECT_TRUE(gun->Act);
    EXPECT_EQ(count_roots("Bolt"), 1) << "the tick runs at once on enable";
}

// The pad supplies the position, x 5, but not the direction: it is turned 90 degrees and the
// rocket still flies along +z. P_Missile fires within the call, so the rocket is found without
// running a frame.
TEST_F(WorldFixture, MissileFlyesFromItsLauncherAndIsGoneAfterItsLifetime) {
    GameObject& rocket = make_template("Rocket");
    rocket.add_component<Rigidbody>().use_gravity = false;
    GameObject& pad = object("Pad", {5, 0, 0});
    pad.set_rotation(Quat::euler(0, 90, 0));
    auto& launcher = object("Launcher").add_component<Missile>();
    launcher.missile = &rocket;
    launcher.missilespawnpoint = &pad;
    launcher.missilespeed = 12;
    launcher.missileLifetime = 1;
    launcher.P_Missile();
    GameObject* fired = find_root("Rocket");
    ASSERT_NE(fired, nullptr);
    EXPECT_FLOAT_EQ(fired->position().x, 5);
    EXPECT_NEAR(fired->get_component<Rigidbody>()->velocity.z, 12, 1e-4f);
    seconds(1.05);
    EXPECT_EQ(count_roots("Rocket"), 0);
}

}  // namespace
}  // namespace vexo
