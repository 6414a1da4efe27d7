/*
 * Drives enemies, their shots, traffic cars, wrecks, buildings and event relays through contacts,
 * direct calls and elapsed frames, then checks score, health, active flags and spawned effects.
 * Robots and cars are deactivated when hit, while shots and wrecks are destroyed, so the first
 * group is checked through active_self() and the second by counting roots after frames have run.
 * Score and health live on the fixture's shared controller, which is why expected values build up
 * within a test.
 */
#include <gtest/gtest.h>

#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "world/enemy.h"
#include "world_fixture.h"

namespace vexo {
namespace {

using testing::WorldFixture;

class EnemyHits : public WorldFixture {
  protected:
    EnemyHits() {
        effect = &make_template("Blast");
        // The position matters: the effect's z of 9 is later compared with it to show that the
        // blast appears where the robot stood.
        robot = &object("Red", {4, 0, 9}, "Enemy");
        enemy = &robot->add_component<Enemy>();
        enemy->Enemy_Destory_Particals = effect;
    }
    GameObject* effect = nullptr;
    GameObject* robot = nullptr;
    Enemy* enemy = nullptr;
};

TEST_F(EnemyHits, PlayerTouchLeavesOneEffectWhereTheRobotStoodAndScores) {
    collide(*robot, *player);
    EXPECT_FALSE(robot->active_self());
    EXPECT_EQ(game->S_Counter, 100);
    ASSERT_EQ(count_roots("Blast"), 1);
    EXPECT_FLOAT_EQ(find_root("Blast")->position().z, 9);
    // A deactivated robot gets no further contacts; a second touch cannot score twice.
    collide(*robot, *player);
    EXPECT_EQ(game->S_Counter, 100);
}

TEST_F(EnemyHits, OtherContactsDoNothing) {
    // The wall carries the robot's own tag, so this also covers two enemies touching.
    GameObject& wall = object("Wall", {}, "Enemy");
    collide(*robot, wall);
    EXPECT_TRUE(robot->active_self());
    EXPECT_EQ(game->S_Counter, 0);
    EXPECT_EQ(count_roots("Blast"), 0);
}

TEST_F(EnemyHits, SuperPowerKillScoresAndHidesWithoutAnEffect) {
    // Called directly, with no contact: the score and the deactivation match a player's touch, but
    // no blast is spawned.
    enemy->Enemy_Destory();
    EXPECT_FALSE(robot->active_self());
    EXPECT_EQ(game->S_Counter, 100);
    EXPECT_EQ(count_roots("Blast"), 0);
}

TEST_F(WorldFixture, EnemyShotCostsOnePointOnlyWhenItReachesThePlayer) {
    GameObject& wall = object("Wall");
    struct Case {
        GameObject* target;
        float hp_after;
    };
    // The cases share one controller, so health carries over from the fixture's 20: the wall
    // leaves 20, the first hit on the player 19, the second 18.
    for (Case c : {Case{&wall, 20}, Case{player, 19}, Case{player, 18}}) {
        GameObject& shot = object("Shot");
        shot.add_component<Enemy_Bullet>();
        collide(shot, *c.target);
        EXPECT_FLOAT_EQ(game->HP, c.hp_after);
        // The shot's removal is checked after a frame; this also clears it before the next case
        // counts roots of the same name.
        engine.step_frame();
        EXPECT_EQ(count_roots("Shot"), 0) << "every shot is gone after its first contact";
    }
}

// ---- Enemy cars and the traffic --------------------------------------------------------

class EnemyCars : public WorldFixture {
  protected:
    EnemyCars() {
        manager = &object("Traffic", {5, 0, 5}).add_component<TrafficManager>();
        wreck = &make_template("Wreck");
        for (int n = 0; n < 2; ++n) {
            // Cars are children of the manager's object, so count_roots() cannot see them and the
            // tests look at their active flags instead. The x positions 20 and 21 tell the two
            // cars apart.
            GameObject& car = world.create_object("Car", &manager->game_object());
            car.set_position({20.0f + float(n), 0, 30});
            car.set_tag("Traffic");
            auto& vehicle = car.add_component<TrafficVehicle>();
            vehicle.manager = manager;
            vehicle.wreck = wreck;
            cars[n] = &car;
            vehicles[n] = &vehicle;
        }
        engine.log().add_memory_sink();
    }
    TrafficManager* manager = nullptr;
    GameObject* wreck = nullptr;
    GameObject* cars[2] = {};
    TrafficVehicle* vehicles[2] = {};
};

TEST_F(EnemyCars, PlayerContactWrecksScoresOnceAndParksOnTheHolder) {
    auto& car = cars[1]->add_component<Enem_Car>();
    collide(*cars[1], *player);
    EXPECT_EQ(game->S_Counter, 100);
    ASSERT_EQ(count_roots("Wreck"), 1);
    EXPECT_FLOAT_EQ(find_root("Wreck")->position().x, 21);
    EXPECT_FALSE(cars[1]->active_self());
    // The car now sits at the manager's own position (5, 0, 5), while the wreck stayed at the
    // car's old x of 21, so the wreck has to be placed before the car is moved.
    EXPECT_FLOAT_EQ(cars[1]->position().x, 5);
    EXPECT_FLOAT_EQ(cars[1]->position().z, 5);
    EXPECT_TRUE(cars[0]->active_self()) << "only the car that was hit leaves";
    const auto& lines = engine.log().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "Index" + std::to_string(vehicles[1]->index));
    // The super powers' kill: score and out, no wreck.
    auto& other = cars[0]->add_component<Enem_Car>();
    other.Car_off();
    EXPECT_EQ(game->S_Counter, 200);
    EXPECT_FALSE(cars[0]->active_self());
    EXPECT_EQ(count_roots("Wreck"), 1);
    (void)car;
}

TEST_F(EnemyCars, TakesTheControllersTrafficManagerAfterItsLookup) {
    auto& car = cars[0]->add_component<Enem_Car>();
    // The controller's manager is assigned only after this frame, so a value read at startup would
    // miss it. The field is still empty 12 frames later and filled after another 9, which puts the
    // lookup between those two points.
    engine.step_frame();
    game->TM = manager;
    seconds(0.2);
    EXPECT_FALSE(car.trafficMgr);
    seconds(0.15);
    EXPECT_EQ(car.trafficMgr.get(), manager);
}

TEST_F(EnemyCars, RemovalZoneTakesOutItsOwnVehicleNotTheOneEntering) {
    GameObject& zone = object("Zone");
    auto& remover = zone.add_component<RemoveTraffic>();
    // The zone is bound to car 0 and car 1 drives in, so the entering object serves only as the
    // trigger. The untagged bus before it shows that not just anything sets the zone off.
    remover.vehicleUnit = vehicles[0];
    GameObject& stranger = object("Bus", {}, "Untagged");
    enter(zone, stranger);
    EXPECT_TRUE(cars[0]->active_self());
    enter(zone, *cars[1]);
    EXPECT_FALSE(cars[0]->active_self());
    EXPECT_TRUE(cars[1]->active_self());
    EXPECT_EQ(engine.log().lines().back().text, "Vehicle Removed");
}

// ---- Wrecks, buildings and event relays ------------------------------------------------

TEST_F(WorldFixture, WreckIsPushedAndSpunOnceThenDestroyed) {
    GameObject& wreck = object("Wreck");
    auto& body = wreck.add_component<Rigidbody>();
    // Without gravity, the vertical velocity comes from the push alone and can be held to the
    // range below.
    body.use_gravity = false;
    wreck.add_component<Deadbody>();
    engine.step_frame();
    engine.step_frame();
    // Pushed along (0.1, 1, 0.15) with a strength between 50 and 100, for one step.
    const float dt = engine.clock().fixed_delta_time();
    EXPECT_GE(body.velocity.y, 50 * dt - 1e-3f);
    EXPECT_LE(body.velocity.y, 100 * dt + 1e-3f);
    EXPECT_NEAR(body.velocity.x, body.velocity.y * 0.1f, 1e-3f);
    EXPECT_GT(body.angular_velocity.length(), 0);
    // Two frames plus 594 come to about 9.93 seconds, and 12 more pass 10, so the default lifetime
    // is pinned to roughly ten seconds.
    seconds(9.9);
    EXPECT_EQ(count_roots("Wreck"), 1);
    seconds(0.2);
    EXPECT_EQ(count_roots("Wreck"), 0);
}

TEST_F(WorldFixture, WreckWithoutLifetimeStays) {
    GameObject& wreck = object("Wreck");
    auto& dead = wreck.add_component<Deadbody>();
    // Zero means no lifetime at all, not immediate destruction.
    dead.DestroyTime = 0;
    dead.AddRandomForce = dead.AddRandomTouque = false;
    seconds(30);
    EXPECT_EQ(count_roots("Wreck"), 1);
}

TEST_F(WorldFixture, BuildingReturnsAfterEachDeactivationWithItsCollider) {
    GameObject& building = object("Tower");
    auto& collider = building.add_component<BoxCollider>();
    building.add_component<BuildingOn>().DelayOn = 2;
    // The second round shows that the delay is armed by each deactivation, and that it runs while
    // the building itself is inactive.
    for (int round = 0; round < 2; ++round) {
        collider.set_enabled(false);  // broken apart by a shot
        building.set_active(false);
        seconds(1.9);
        EXPECT_FALSE(building.active_self());
        seconds(0.2);
        EXPECT_TRUE(building.active_self());
        EXPECT_TRUE(collider.enabled());
    }
}

class Counter : public Reflected<Counter> {
  public:
    static void describe(TypeBuilder<Counter>& t) {
        // The binding below finds the method by this string, so the name here and `call.method`
        // must stay the same.
        t.name("WorldTestCounter").method("Bump", &Counter::Bump);
    }
    void Bump() { ++count; }
    int count = 0;
};

TEST_F(WorldFixture, ActionEventRelaysOnlyItsOwnText) {
    GameObject& relay = object("Relay");
    auto& counter = relay.add_component<Counter>();
    auto& action = relay.add_component<ActionEvent>();
    action.EventString = "Land";
    MethodBinding call;
    call.target = &counter;
    call.method = "Bump";
    // The same call is listed twice, so a single matching text must raise the count by 2; a relay
    // that stopped after the first entry would give 1.
    action.AnimEvent = {call, call};
    for (const char* text : {"land", "Land ", "", "Jump"})
        action.Action(text);
    EXPECT_EQ(counter.count, 0);
    action.Action("Land");
    EXPECT_EQ(counter.count, 2);
}

TEST_F(WorldFixture, EventsManagerShowsItsGroundOnItsFirstFrame) {
    GameObject& ground = object("Ground");
    ground.set_active(false);
    object("Events").add_component<Events_Manager>().Ground = &ground;
    EXPECT_FALSE(ground.active_self());
    // Adding the behaviour leaves the ground hidden; it appears only once a frame runs.
    engine.step_frame();
    EXPECT_TRUE(ground.active_self());
}

}  // namespace
}  // namespace vexo
