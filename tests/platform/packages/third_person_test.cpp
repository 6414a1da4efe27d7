/*
 * Tests a character controller and an orbiting camera by setting input axes and comparing
 * positions, headings and speeds after a counted number of 0.02 s steps. An axis keeps its value
 * until it is set again, so one set_axis() call acts through all the steps that follow, also into
 * the next part of a test. Character gives the controller a camera object whose heading steers the
 * walk; OrbitCamera gives the camera a hero to circle. The last test needs no engine and reads
 * camera states from plain values.
 */
#include <gtest/gtest.h>

#include "platform/packages/package_world.h"
#include "platform/packages/third_person.h"
#include "platform/packages/touch_controls.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace vexo {
namespace {

using testing_support::expect_near;

class Character : public testing_support::PackageWorld {
  protected:
    GameObject& hero = object("Hero");
    GameObject& view = object("Camera");
    ThirdPersonController& controller = hero.add_component<ThirdPersonController>();

    void SetUp() override { controller.camera = Ref<GameObject>(view); }
    // Yaw in degrees from the flat part of the forward vector: 0 along +z, 90 along +x, -90 along
    // -x. The factor turns radians into degrees.
    float heading() const {
        Vec3 f = hero.forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
};

TEST_F(Character, StandsOnTheGroundHeightAndFallsToItFromAbove) {
    steps(1);
    EXPECT_TRUE(controller.grounded());

    hero.set_position({0, 3, 0});
    steps(1);
    EXPECT_FALSE(controller.grounded());
    steps(60);  // 3 m at 20 m/s² takes about 0.55 s
    EXPECT_TRUE(controller.grounded());
    EXPECT_FLOAT_EQ(hero.position().y, 0);
    EXPECT_EQ(controller.velocity().y, 0);
}

TEST_F(Character, WalksByTheMovementAxesRelativeToTheCameraHeading) {
    // The run lasts 50 steps, which is one second, so the distances equal the walking speed of 4
    // m/s. The diagonal is shortened to unit length first: 4 / √2 = 2.828 on each axis.
    struct Case {
        float camera_yaw;
        float h, v;
        Vec3 after_one_second;
    };
    const Case cases[] = {
        {0, 0, 1, {0, 0, 4}},
        {0, 1, 0, {4, 0, 0}},
        {90, 0, 1, {4, 0, 0}},           // camera looking along +x
        {0, 1, 1, {2.828f, 0, 2.828f}},  // a diagonal is no faster
    };
    for (const Case& c : cases) {
        // Packs the three inputs into one number for the failure message: the four cases give 100,
        // 10, 190 and 110.
        SCOPED_TRACE(c.camera_yaw + c.h * 10 + c.v * 100);
        hero.set_position({});
        view.set_rotation(Quat::euler(0, c.camera_yaw, 0));
        input.set_axis("Horizontal", c.h);
        input.set_axis("Vertical", c.v);
        steps(50);
        expect_near(hero.position(), c.after_one_second, 1e-2f);
        EXPECT_TRUE(controller.grounded());
    }
}

TEST_F(Character, FreeMovementTurnsTowardsTheWalkAndStrafeKeepsTheHeading) {
    input.set_axis("Horizontal", 1);
    steps(20);
    EXPECT_NEAR(heading(), 90, 0.1f);

    // The first part left the hero facing 90°, so the heading is put back; the Horizontal axis is
    // still 1 and now has to move the hero sideways without turning it.
    hero.set_rotation({});
    controller.strafe = true;
    controller.strafe_movement.rotate_with_camera = false;
    steps(20);
    EXPECT_NEAR(heading(), 0, 0.1f);
    EXPECT_GT(hero.position().x, 1);
}

TEST_F(Character, RotateWithCameraTurnsTheCharacterToTheCameraHeading) {
    view.set_rotation(Quat::euler(0, -90, 0));
    for (bool strafing : {false, true}) {
        SCOPED_TRACE(strafing);
        hero.set_rotation({});
        controller.strafe = strafing;
        // current_movement() gives the settings of the mode that strafe selects, so strafe has to
        // be set first or the flag would land in the other mode's settings. No walk axis is set,
        // so the turn comes from the camera alone.
        controller.current_movement().rotate_with_camera = true;
        steps(20);
        EXPECT_NEAR(heading(), -90, 0.1f);
    }
}

TEST_F(Character, RootMotionLeavesTheMovingToTheAnimation) {
    // The walk axis is held for a full second yet the hero stays at the origin, while the ground
    // check goes on working.
    controller.set_root_motion(true);
    input.set_axis("Vertical", 1);
    steps(50);
    expect_near(hero.position(), {});
    EXPECT_TRUE(controller.grounded());
}

TEST_F(Character, JumpsOncePerPressOnlyFromTheGround) {
    steps(1);
    input.set_axis("Jump", 1);
    steps(1);
    EXPECT_FALSE(controller.grounded());
    EXPECT_GT(hero.position().y, 0);
    // Up and down take 2 × 5 / 20 = 0.5 s, or 25 steps; the other five are margin. The axis stays
    // at 1 throughout, which is what the next check relies on.
    steps(30);  // 5 m/s up at 20 m/s² lands after 0.5 s
    EXPECT_TRUE(controller.grounded());
    steps(10);
    EXPECT_TRUE(controller.grounded()) << "a held button does not jump again";

    // Letting go of the axis leaves the jump() call below as the sole request. From 5 m up the
    // hero is still falling two steps later, so an accepted jump would show as an upward speed.
    input.set_axis("Jump", 0);
    hero.set_position({0, 5, 0});
    steps(1);
    controller.jump();
    steps(1);
    EXPECT_LT(controller.velocity().y, 0) << "no jump in the air";
}

TEST_F(Character, StandsOnAColliderFoundBelowItsFeet) {
    // The box keeps its default size; a top at y = 2 above a centre at 1.5 means it reaches 0.5
    // from the centre. The hero itself has no collider here, so the controller finds the ledge on
    // its own.
    GameObject& ledge = object("Ledge", {0, 1.5f, 0});
    ledge.add_component<BoxCollider>();  // top at y = 2
    hero.set_position({0, 4, 0});
    steps(60);
    EXPECT_TRUE(controller.grounded());
    EXPECT_NEAR(hero.position().y, 2, 1e-4f);

    input.set_axis("Vertical", 1);  // walks off the edge
    // 25 steps at 4 m/s cover 2 m, well past the ledge, whose edge is 0.5 m from the centre. The
    // fall has then begun, and 50 more steps bring the hero down to the ground height.
    steps(25);
    EXPECT_LT(hero.position().y, 2);
    steps(50);
    EXPECT_TRUE(controller.grounded());
    EXPECT_NEAR(hero.position().y, 0, 1e-4f);
}

TEST_F(Character, WithADynamicBodyItSetsTheVelocityAndLeavesTheFallToThePhysics) {
    // One unit thick around y = -0.5, so its top is at y = 0. At 40 units wide it stays under the
    // hero for the whole walk.
    auto& floor = object("Floor", {0, -0.5f, 0}).add_component<BoxCollider>();
    floor.size = {40, 1, 40};
    controller.ground_height = -100;  // only the collider holds it up
    hero.set_position({0, 1, 0});
    auto& body = hero.add_component<Rigidbody>();
    // Physics now turns the body as well as moving it, so the rotation is frozen to keep the
    // capsule from tipping over. The raised centre puts the capsule's lower end at the object's
    // origin, which lets the hero rest at y near 0.
    body.freeze_rotation = true;
    hero.add_component<CapsuleCollider>().center = {0, 1, 0};

    steps(60);
    EXPECT_TRUE(controller.grounded());
    EXPECT_NEAR(hero.position().y, 0, 0.05f);

    input.set_axis("Vertical", 1);
    steps(50);
    EXPECT_NEAR(hero.position().z, 4, 0.3f);
    EXPECT_NEAR(body.velocity.z, 4, 0.1f);  // less what the floor's contact takes

    input.set_axis("Jump", 1);
    steps(1);
    EXPECT_FALSE(controller.grounded());
    // Just after a 5 m/s launch; the bound of 4 leaves room for the gravity of the first step.
    EXPECT_GT(body.velocity.y, 4);
    steps(80);
    EXPECT_TRUE(controller.grounded());
}

TEST_F(Character, TouchJoystickDrivesItThroughTheSameAxes) {
    auto& stick = object("Stick").add_component<TouchJoystick>();
    // Full deflection for 25 steps gives 4 m/s × 0.5 s = 2 m. After the release the hero must stop
    // there, so the same position is expected ten steps later.
    stick.hold(0, 1);
    steps(25);
    expect_near(hero.position(), {0, 0, 2}, 1e-2f);
    stick.release();
    steps(10);
    expect_near(hero.position(), {0, 0, 2}, 1e-2f);
}

// ---- The camera ----

class OrbitCamera : public testing_support::PackageWorld {
  protected:
    GameObject& hero = object("Hero", {0, 0, 0});
    ThirdPersonCamera& camera = object("Camera").add_component<ThirdPersonCamera>();

    void SetUp() override {
        camera.target = Ref<GameObject>(hero);
        // The values are name, field of view, height of the pivot above the target, and distance
        // from that pivot.
        camera.states = {{"Default", 60, 1.5f, 4}, {"Aim", 40, 1.2f, 2}};
        camera.on_enable();  // takes the hero's heading as set up here
    }
    // Removes the target's position and the state's height, leaving the arm from pivot to camera:
    // its length is the state's distance and its direction follows yaw and pitch.
    Vec3 offset_from_pivot() const {
        return camera.game_object().position() - hero.position() - Vec3::up() * camera.height();
    }
};

TEST_F(OrbitCamera, StatesChooseFieldOfViewHeightAndDistanceByName) {
    EXPECT_EQ(camera.current_state_name(), "Default");
    EXPECT_EQ(camera.field_of_view(), 60);
    EXPECT_TRUE(camera.set_state("Aim"));
    EXPECT_EQ(camera.field_of_view(), 40);
    EXPECT_EQ(camera.height(), 1.2f);
    // An unknown name is refused and the state chosen before stays in force.
    EXPECT_FALSE(camera.set_state("Missing"));
    EXPECT_EQ(camera.current_state_name(), "Aim");

    camera.set_state("Default");
    // The camera has to read its state from the list and not from a copy made in set_state(), or
    // these edits would not show. With the starting pitch of 10° the expected height is 3 + 4 ×
    // sin 10° ≈ 3.69.
    camera.states[0].field_of_view = 80;  // the game edits the first state in place
    camera.states[0].height = 3;
    steps(1);
    EXPECT_EQ(camera.field_of_view(), 80);
    EXPECT_NEAR(offset_from_pivot().length(), 4, 1e-3f);
    EXPECT_NEAR(camera.game_object().position().y, 3 + 4 * std::sin(10 * 0.0174533f), 1e-3f);
}

TEST_F(OrbitCamera, SitsBehindTheTargetAndTurnsWithTheLookAxes) {
    steps(1);
    Vec3 offset = offset_from_pivot();
    // At a pitch of 10° the arm of 4 reaches 4 × cos 10° ≈ 3.94 back, hence the bound of 3.5.
    EXPECT_LT(offset.z, -3.5f) << "behind a hero facing +z";
    EXPECT_NEAR(offset.x, 0, 1e-3f);

    input.set_axis("Mouse X", 1);
    steps(25);  // 180°/s for 0.5 s
    EXPECT_NEAR(camera.yaw(), 90, 0.5f);
    EXPECT_LT(offset_from_pivot().x, -3.5f);

    input.set_axis("Mouse X", 0);
    input.set_axis("Mouse Y", 1);
    // Four seconds of a held look axis run the pitch into its lower limit. The comparison is exact
    // because the pitch is clamped to min_pitch itself.
    steps(200);
    EXPECT_EQ(camera.pitch(), camera.min_pitch);
}

TEST_F(OrbitCamera, TakesTheHeadingTheTargetWasGivenOnTheFirstFrame) {
    // The heading taken in SetUp is out of date after this turn, so the camera has to take it
    // again on its first frame. From -90°, half a second at 180°/s then leads to 0.
    hero.set_rotation(Quat::euler(0, -90, 0));  // a spawn point turns the hero after enabling
    steps(1);
    EXPECT_NEAR(camera.yaw(), -90, 1e-3f);
    input.set_axis("Mouse X", 1);
    steps(25);
    EXPECT_NEAR(camera.yaw(), 0, 0.5f) << "then only the look axes turn it";
}

TEST_F(OrbitCamera, LockedItIgnoresTheLookAxesAndSwingsBehindTheTarget) {
    steps(1);
    camera.set_locked(true);
    hero.set_rotation(Quat::euler(0, 45, 0));
    input.set_axis("Mouse X", 1);
    input.set_axis("Mouse Y", 1);
    float pitch = camera.pitch();
    // Both look axes are held all the while, so an unchanged pitch and a yaw of exactly the
    // target's 45° show that neither gets through.
    steps(20);
    EXPECT_NEAR(camera.yaw(), 45, 1e-3f);
    EXPECT_EQ(camera.pitch(), pitch);

    // Mouse X is still 1, so the yaw grows again from 45° as soon as the lock is off.
    camera.locked = false;
    steps(5);
    EXPECT_GT(camera.yaw(), 45);
}

TEST_F(OrbitCamera, WithoutStatesItUsesADefaultAndWithoutATargetItStays) {
    camera.states.clear();
    EXPECT_GT(camera.field_of_view(), 0);
    camera.target = Ref<GameObject>();
    camera.game_object().set_position({7, 7, 7});
    steps(3);
    expect_near(camera.game_object().position(), {7, 7, 7});
}

TEST(CameraStateData, RejectsImpossibleValues) {
    // from_value() returns an error text that is empty on success, and a record may leave fields
    // out. The same state object goes through all the calls, so the 50 read here must survive the
    // two refused records.
    Value ok(ValueRecord{{"name", Value(std::string("A"))}, {"field_of_view", Value(50.0)}});
    Value bad_fov(ValueRecord{{"field_of_view", Value(0.0)}});
    Value bad_distance(ValueRecord{{"distance", Value(-1.0)}});
    CameraState s;
    EXPECT_EQ(ValueTraits<CameraState>::from_value(ok, s, {}), "");
    EXPECT_EQ(s.field_of_view, 50);
    EXPECT_NE(ValueTraits<CameraState>::from_value(bad_fov, s, {}), "");
    EXPECT_NE(ValueTraits<CameraState>::from_value(bad_distance, s, {}), "");
    EXPECT_EQ(s.field_of_view, 50) << "left unchanged on failure";
}

}  // namespace
}  // namespace vexo
