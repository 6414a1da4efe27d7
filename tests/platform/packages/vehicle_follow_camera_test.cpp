/*
 * Tests a camera that follows the first active vehicle in its target list, and the static lookups
 * of TrafficManager. The camera places itself during step_frame(), so each test arranges vehicles
 * first, runs one frame and then compares positions.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/vehicle_follow_camera.h"

namespace vexo {
namespace {

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class FollowCamera : public ::testing::Test {
  protected:
    Engine engine;
    World& world = engine.world();
    GameObject& car = world.create_object("Car");
    GameObject& tank = world.create_object("Tank");
    VehicleFollowCamera& camera =
        world.create_object("Camera").add_component<VehicleFollowCamera>();
    void SetUp() override {
        // The order is the priority: the tank is followed only once the car is inactive.
        camera.targets = {Ref<GameObject>(car), Ref<GameObject>(tank)};
        camera.distance = 9;
        camera.height = 2.2f;
        camera.pitch = 12;
    }
};

TEST_F(FollowCamera, SitsBehindAndAboveTheFirstActiveVehicleLookingDownByThePitch) {
    car.set_position({10, 0, 5});
    car.set_rotation(Quat::euler(0, 90, 0));  // heading +x
    engine.step_frame();
    // Nine behind a car heading +x is 10 - 9 = 1 on x, and 2.2 up. The pitch tilts the view but
    // does not move the camera.
    expect_near(camera.game_object().position(), {1, 2.2f, 5});
    Vec3 angles = camera.game_object().rotation().euler_degrees();
    EXPECT_NEAR(angles.x, 12, 1e-2f);
    EXPECT_NEAR(angles.y, 90, 1e-2f);

    car.set_active(false);
    tank.set_position({0, 0, 0});
    engine.step_frame();
    EXPECT_EQ(camera.current_target(), &tank);
    expect_near(camera.game_object().position(), {0, 2.2f, -9});
}

TEST_F(FollowCamera, StaysWhereItIsWithoutAnActiveVehicle) {
    car.set_active(false);
    tank.set_active(false);
    // With no vehicle to follow, the frame must leave this position alone.
    camera.game_object().set_position({3, 3, 3});
    engine.step_frame();
    expect_near(camera.game_object().position(), {3, 3, 3});
}

TEST(TrafficManagerTest, FoundInTheSceneAndTrackedPlayerDiesWithItsObject) {
    Engine engine;
    EXPECT_EQ(TrafficManager::find(engine), nullptr);
    auto& manager = engine.world().create_object("Traffic").add_component<TrafficManager>();
    EXPECT_EQ(TrafficManager::find(engine), &manager);
    GameObject& crane = engine.world().create_object("Crane");
    // tracked_player is static and belongs to no engine, so it must not keep pointing at a
    // destroyed object; it reads null after the frame that follows the destruction.
    TrafficManager::tracked_player = &crane;
    EXPECT_EQ(TrafficManager::tracked_player.get(), &crane);
    engine.world().destroy(crane);
    engine.step_frame();
    EXPECT_EQ(TrafficManager::tracked_player.get(), nullptr);
}

}  // namespace
}  // namespace vexo
