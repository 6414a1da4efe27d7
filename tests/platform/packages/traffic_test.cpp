/*
 * Runs vehicles round their routes and checks how TrafficManager numbers, removes and brings them
 * back. A vehicle registers with the manager when it comes to life and receives an index, which is
 * its place in the manager's list and the handle for vehicle() and remove_vehicle(). Removal parks
 * and deactivates the car but keeps its place, so a respawn returns the same vehicle under the
 * same index. The Traffic fixture supplies a manager and a lane as parent for the cars; the last
 * two tests start from a bare engine to check how a manager is found or created.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/packages/package_world.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/traffic_vehicle.h"
#include "platform/physics/rigidbody.h"

namespace vexo {
namespace {

using testing_support::expect_near;

class Traffic : public testing_support::PackageWorld {
  protected:
    TrafficManager& manager = object("Traffic").add_component<TrafficManager>();
    GameObject& lane = object("Lane", {3, 0, 3});

    // A vehicle on `lane` driving the 10 m square loop at 5 m/s (0.1 m per step).
    TrafficVehicle& car(std::string name = "Car") {
        GameObject& o = object(std::move(name), {0, 0, 0}, &lane);
        auto& v = o.add_component<TrafficVehicle>();
        // These are world positions and do not shift with the parent: the lane stands at (3, 0,
        // 3), yet the car is expected at (5, 0, 0) after 50 steps.
        v.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        v.speed = 5;
        return v;
    }
};

TEST_F(Traffic, DrivesTheSquareLoopAtItsSpeedFacingTheWayItGoes) {
    TrafficVehicle& v = car();
    // Counts are totals since the start. At 0.1 m per step, 150 steps are 15 m: the first side of
    // 10 m and half of the second. A lap is 40 m or 400 steps, so 450 ends where 50 did.
    struct Case {
        int total_steps;
        Vec3 position;
        Vec3 forward;
    };
    const Case cases[] = {
        {50, {5, 0, 0}, {1, 0, 0}},     // half of the first side
        {150, {10, 0, 5}, {0, 0, 1}},   // round the first corner
        {250, {5, 0, 10}, {-1, 0, 0}},  // third side
        {350, {0, 0, 5}, {0, 0, -1}},   // last side, heading home
        {450, {5, 0, 0}, {1, 0, 0}},    // a lap later, the same place as at 50
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total_steps);
        steps(c.total_steps - done);
        done = c.total_steps;
        expect_near(v.game_object().position(), c.position, 2e-3f);
        expect_near(v.game_object().forward(), c.forward);
    }
}

TEST_F(Traffic, FollowsWaypointObjectsWhereTheyAreNow) {
    TrafficVehicle& v = car();
    GameObject& a = object("A", {0, 0, 0});
    GameObject& b = object("B", {0, 0, 4});
    // The car still has its four points from car(); waypoint objects take precedence over them.
    v.waypoints = {Ref<GameObject>(a), Ref<GameObject>(b)};
    steps(20);  // 2 m towards B
    expect_near(v.game_object().position(), {0, 0, 2});
    // B moves while the car is on its way, so its position has to be read afresh as the car
    // drives. Ten steps cover 1 m of the 2 m to the new place.
    b.set_position({2, 0, 2});  // now 2 m to the side
    steps(10);
    expect_near(v.game_object().position(), {1, 0, 2});
}

TEST_F(Traffic, DrivesADynamicBodyByItsVelocity) {
    TrafficVehicle& v = car();
    auto& body = v.game_object().add_component<Rigidbody>();
    body.use_gravity = false;
    steps(10);
    // With a dynamic body the vehicle sets a velocity and leaves the moving to physics. Ten steps
    // make about 1 m, and the looser bound of 0.5 allows for a step's delay.
    expect_near(body.velocity, {5, 0, 0});
    EXPECT_GT(v.game_object().position().x, 0.5f);
    EXPECT_EQ(v.next_point(), 1);
}

TEST_F(Traffic, VehiclesTakeIndicesInRegistrationOrderUnlessSceneDataGivesOne) {
    TrafficVehicle& first = car("First");
    TrafficVehicle& second = car("Second");
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(first.manager.get(), &manager);

    // An unborn object does not register yet, so the index can be set as scene data would set it.
    // Objects from car() are alive at once and have their index before the test can touch it.
    GameObject& o = world.create_unborn("Placed", &lane);
    auto& placed = o.add_component<TrafficVehicle>();
    placed.index = 4;
    GameObject& o2 = world.create_unborn("Clash", &lane);
    auto& clash = o2.add_component<TrafficVehicle>();
    clash.index = 1;  // held by `second`
    // The order matters: placing index 4 first stretches the list to five places with 2 and 3
    // empty. The clashing vehicle then goes to the end, at 5, and not into a gap.
    world.bring_to_life(o);
    world.bring_to_life(o2);
    EXPECT_EQ(placed.index, 4);
    EXPECT_EQ(manager.vehicle(4), &placed);
    EXPECT_EQ(manager.vehicle(2), nullptr);
    EXPECT_EQ(clash.index, 5);
    EXPECT_EQ(manager.vehicle(1), &second);
    // The one message is for the clash; taking index 4 and leaving gaps is not reported.
    ASSERT_EQ(engine.diagnostics().messages().size(), 1u);
    EXPECT_NE(engine.diagnostics().messages()[0].find("index 1 is taken"), std::string::npos);

    // The destroyed vehicle's place becomes empty rather than closing up, so the indices of the
    // others remain valid.
    world.destroy(second.game_object());
    steps(1);
    EXPECT_EQ(manager.vehicle(1), nullptr);
    EXPECT_EQ(manager.vehicle(5), &clash);
}

TEST_F(Traffic, AnIndexPastTheLimitTakesTheNextFreePlaceInsteadOfGrowingTheList) {
    // The limit itself is already out of range, so the largest index that can be honoured is
    // kMostVehicles - 1. The second value is the largest int, where computing a list size of index
    // + 1 would overflow.
    for (int index : {TrafficManager::kMostVehicles, std::numeric_limits<int>::max()}) {
        GameObject& o = world.create_unborn("Far", &lane);
        auto& far = o.add_component<TrafficVehicle>();
        far.index = index;  // set by code: scene data is refused past the limit
        world.bring_to_life(o);
        EXPECT_EQ(far.index, manager.vehicle_count() - 1);
        EXPECT_LT(manager.vehicle_count(), 8);
    }
}

TEST_F(Traffic, AVehicleListedByTheManagersSceneDataKeepsThatPlace) {
    GameObject& o = world.create_unborn("Listed", &lane);
    auto& listed = o.add_component<TrafficVehicle>();
    listed.manager = Ref<TrafficManager>(manager);
    // The list has an empty place 0 and names the vehicle at 1, so it must get 1 although its own
    // data gives no index. The next car is added at 2; the empty place is not filled.
    manager.vehicles = {Ref<TrafficVehicle>(), Ref<TrafficVehicle>(listed)};
    world.bring_to_life(o);
    EXPECT_EQ(listed.index, 1);
    EXPECT_EQ(manager.vehicle_count(), 2);
    TrafficVehicle& next = car();
    EXPECT_EQ(next.index, 2);
}

TEST_F(Traffic, RemovingParksTheCarInactiveOnItsParentAndASecondRequestIsHarmless) {
    TrafficVehicle& v = car();
    TrafficVehicle& other = car("Other");
    steps(30);
    manager.remove_vehicle(v.index);
    EXPECT_FALSE(v.game_object().active_self());
    EXPECT_TRUE(v.removed());
    // Parking puts the car at its parent's position, here the lane's (3, 0, 3), wherever it was on
    // the loop.
    expect_near(v.game_object().position(), lane.position());

    lane.set_position({50, 0, 50});  // the car moves with its parent from here on
    Vec3 parked = v.game_object().position();
    manager.remove_vehicle(v.index);
    EXPECT_FALSE(v.game_object().active_self());
    expect_near(v.game_object().position(), parked);

    // Two cars hold the indices 0 and 1, so these are below the range, one past its end and far
    // beyond it. Each request has to be ignored without touching the other car.
    for (int bad : {-1, 2, 1000})
        manager.remove_vehicle(bad);
    EXPECT_TRUE(other.game_object().active_self());
    steps(100);
    EXPECT_FALSE(v.game_object().active_self()) << "no respawn without a delay";
}

TEST_F(Traffic, ACarPutBackIntoPlayByOtherMeansCanBeRemovedAgain) {
    TrafficVehicle& v = car();
    manager.remove_vehicle(v.index);
    v.game_object().set_position({9, 0, 9});
    // Activating the object by hand clears the removed state. If it stayed set, the next removal
    // would be taken for a repeated request and do nothing.
    v.game_object().set_active(true);
    EXPECT_FALSE(v.removed());
    manager.remove_vehicle(v.index);
    EXPECT_FALSE(v.game_object().active_self());
    expect_near(v.game_object().position(), lane.position());
}

TEST_F(Traffic, RemovedCarComesBackAtItsLoopStartAfterTheRespawnDelay) {
    manager.respawn_delay = 1;
    TrafficVehicle& v = car();
    steps(30);
    manager.remove_vehicle(v.index);
    // 45 steps are 0.9 s, just before the delay of 1 s ends; ten more reach 1.1 s.
    steps(45);
    EXPECT_FALSE(v.game_object().active_self());
    steps(10);
    ASSERT_TRUE(v.game_object().active_self());
    EXPECT_FALSE(v.removed());
    EXPECT_EQ(manager.vehicle(v.index), &v);
    // Back on the loop's first side, driving on from its start.
    Vec3 p = v.game_object().position();
    EXPECT_NEAR(p.z, 0, 1e-4f);
    // The car had driven 3 m before its removal. After its return it has had about 0.1 s to drive,
    // roughly 0.5 m, so an x below 1.5 shows that it started over instead of resuming.
    EXPECT_LT(p.x, 1.5f);
    expect_near(v.game_object().forward(), {1, 0, 0});
}

TEST_F(Traffic, DeadBodyCopiesTheWreckAtTheVehiclePose) {
    TrafficVehicle& v = car();
    EXPECT_EQ(v.dead_body(), nullptr) << "no wreck set";

    GameObject& wreck = make_template("Wreck");
    v.wreck = Ref<GameObject>(wreck);
    v.game_object().set_position({4, 1, 7});
    v.game_object().set_rotation(Quat::euler(0, 30, 0));
    GameObject* body = v.dead_body();
    ASSERT_NE(body, nullptr);
    // The wreck is a template, so what appears in the scene has to be a live copy with its child
    // and not the template object itself.
    EXPECT_NE(body, &wreck);
    EXPECT_TRUE(body->active_in_hierarchy());
    EXPECT_FALSE(body->is_template());
    EXPECT_EQ(body->child_count(), 1u);
    expect_near(body->position(), {4, 1, 7});
    EXPECT_TRUE(same_rotation(body->rotation(), Quat::euler(0, 30, 0)));
}

TEST(TrafficAccess, InstanceReturnsTheSceneManagerAndCreatesOneOnlyWhenMissing) {
    Engine engine;
    TrafficManager& created = TrafficManager::instance(engine);
    EXPECT_EQ(&TrafficManager::instance(engine), &created);
    EXPECT_EQ(TrafficManager::find(engine), &created);
    size_t objects = engine.world().object_count();

    // A vehicle without a manager in its data finds the same one.
    auto& v = engine.world().create_object("Car").add_component<TrafficVehicle>();
    EXPECT_EQ(v.manager.get(), &created);
    // Just the car was added: registering it did not create a second manager.
    EXPECT_EQ(engine.world().object_count(), objects + 1);

    // An inactive manager is still the scene's manager.
    created.game_object().set_active(false);
    // find() skips an inactive manager but instance() does not; otherwise it would create a second
    // one beside it and the vehicles would be split between two lists.
    EXPECT_EQ(TrafficManager::find(engine), nullptr);
    EXPECT_EQ(&TrafficManager::instance(engine), &created);
}

TEST(TrafficAccess, InstanceUsesAManagerAlreadyInTheScene) {
    Engine engine;
    auto& existing = engine.world().create_object("City").add_component<TrafficManager>();
    EXPECT_EQ(&TrafficManager::instance(engine), &existing);
    EXPECT_EQ(engine.world().object_count(), 1u);
}

}  // namespace
}  // namespace vexo
