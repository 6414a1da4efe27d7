/*
 * Checks small scene behaviours frame by frame: tank treads, the camera lock, camera shake, timers
 * that hide effects, and the touch control reset. Each group has a fixture that wires one
 * component by hand, and several keep the holding object switched off until its fields are set,
 * because these components act when they are enabled. The tests then step frames, at sixty to the
 * second, and look just before and just after the moment a change is due. They often set the
 * opposite state by hand first, so that the change can be seen.
 */
#include <gtest/gtest.h>

#include "gameplay/powers/camera_controls.h"
#include "gameplay/powers/effect_timers.h"
#include "gameplay/powers/tank_controller.h"
#include "platform/packages/third_person.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "world/world_fixture.h"

namespace vexo {
namespace {

using testing::WorldFixture;

// ---- Tank tracks ----------------------------------------------------------------------

class Tank : public WorldFixture {
  protected:
    Tank() {
        GameObject& hull = object("Tank");
        hull.set_active(false);  // wired before it wakes, as scene data would be
        body = &hull.add_component<Rigidbody>();
        body->use_gravity = false;
        // Walks over the addresses of the two fields, so that each tread gets a material of its
        // own and both can be checked separately.
        for (Material** m : {&left, &right}) {
            GameObject& asset = object("Tread material");
            *m = &asset.add_component<Material>();
        }
        GameObject& l = world.create_object("Left tread", &hull);
        GameObject& r = world.create_object("Right tread", &hull);
        l.add_component<MeshRenderer>().materials = {left};
        r.add_component<MeshRenderer>().materials = {right};
        wheel = &world.create_object("Driven wheel", &hull);
        extra1 = &world.create_object("Wheel 1", &hull);
        extra2 = &world.create_object("Wheel 2", &hull);
        tank = &hull.add_component<Tank_Controller>();
        tank->Tank_Tread_Mesh = l.get_component<MeshRenderer>();
        tank->Tank_Tread_Mesh1 = r.get_component<MeshRenderer>();
        tank->Reference_Wheel = wheel;
        tank->Extra_Wheels = {extra1, extra2};
        hull.set_active(true);
    }
    Rigidbody* body = nullptr;
    Material* left = nullptr;
    Material* right = nullptr;
    GameObject* wheel = nullptr;
    GameObject* extra1 = nullptr;
    GameObject* extra2 = nullptr;
    Tank_Controller* tank = nullptr;
};

TEST_F(Tank, StandingStillKeepsTheOffset) {
    engine.run_frames(10);
    EXPECT_FLOAT_EQ(tank->offset(), 0);
    EXPECT_FLOAT_EQ(left->main_texture_offset.y, 0);
}

// Driving forward scrolls towards minus one, a third each frame. Three frames reach -1 without
// passing it; the fourth writes -4/3 to the material, and only then does the stored offset go back
// to 0. The material and the offset therefore differ after that frame.
TEST_F(Tank, ForwardAtTwoScrollsAThirdAFrameAndWrapsInTheFourth) {
    body->velocity = {0, 0, 2};
    const float expected[] = {-1.0f / 3, -2.0f / 3, -1.0f};
    for (float e : expected) {
        engine.step_frame();
        EXPECT_NEAR(tank->offset(), e, 1e-4f);
        EXPECT_NEAR(left->main_texture_offset.y, e, 1e-4f);
        EXPECT_NEAR(right->main_texture_offset.y, e, 1e-4f);
        EXPECT_FLOAT_EQ(left->main_texture_offset.x, 0);
    }
    engine.step_frame();
    EXPECT_NEAR(left->main_texture_offset.y, -4.0f / 3, 1e-4f);  // shown, then reset
    EXPECT_FLOAT_EQ(tank->offset(), 0);
}

// Backwards the offset grows: three frames give +1, which is kept, and the fourth passes it and
// resets to 0.
TEST_F(Tank, ReversingWrapsPastPlusOneToo) {
    body->velocity = {0, 0, -2};
    engine.run_frames(3);
    EXPECT_NEAR(tank->offset(), 1, 1e-4f);
    engine.step_frame();
    EXPECT_FLOAT_EQ(tank->offset(), 0);
}

// A quarter turn about y points the tank's own forward along world +x, so this velocity is 2
// forward and gives the same third as before. Reading the world z would give 0.
TEST_F(Tank, SpeedIsTakenInTheTanksOwnAxes) {
    body->game_object().set_rotation(Quat::euler(0, 90, 0));
    body->velocity = {2, 0, 0};  // forward for a tank turned to +x
    engine.step_frame();
    EXPECT_NEAR(tank->offset(), -1.0f / 3, 1e-4f);
}

// The player's tank is kinematic and driven by moving it: the tracks follow its motion.
TEST_F(Tank, AKinematicTankScrollsByHowFastItIsMoved) {
    body->is_kinematic = true;
    tank->Tread_Mesh_Speed = 0.1f;  // slow enough not to wrap within the second
    GameObject& hull = body->game_object();
    hull.set_rotation(Quat::euler(0, 90, 0));
    for (int frame = 1; frame <= 60; ++frame) {
        // Each frame moves the hull 1/30 m. At a tread speed of 0.1 a full second scrolls 2 * 0.1
        // = 0.2; the unmeasured first step takes about 0.003 from that, well inside the tolerance
        // of 0.02.
        hull.set_position({2.0f * float(frame) / 60, 0, 0});  // forward at 2 m/s
        engine.step_frame();
    }
    // The first step has no earlier place to measure from.
    EXPECT_NEAR(tank->offset(), -0.2f, 0.02f);
    body->velocity = {0, 0, 50};  // a kinematic body's own velocity moves nothing
    engine.run_frames(2);         // the last step that saw it move is behind
    float before = tank->offset();
    engine.run_frames(10);
    EXPECT_FLOAT_EQ(tank->offset(), before);
}

TEST_F(Tank, ExtraWheelsCopyTheDrivenWheel) {
    wheel->set_rotation(Quat::euler(30, 0, 0));
    engine.step_frame();
    for (GameObject* w : {extra1, extra2})
        EXPECT_NEAR(w->rotation().x, wheel->rotation().x, 1e-6f);
}

// ---- Camera lock ----------------------------------------------------------------------

class CameraLock : public WorldFixture {
  protected:
    CameraLock() {
        cam = &object("Camera").add_component<ThirdPersonCamera>();
        control = &player->add_component<ThirdPersonController>();
        control->free_movement.rotate_with_camera = true;
        lock = &object("CameraControl").add_component<CameraCustomControl>();
        lock->vCam = cam;
        lock->Playercontrol = control;
    }
    // Holds the axis for exactly one frame and then releases it, so the frames a test runs
    // afterwards count as idle.
    void look(const char* axis) {
        engine.input().set_axis(axis, 0.5f);
        engine.step_frame();
        engine.input().set_axis(axis, 0);
    }
    bool switches_on() const {
        return control->free_movement.rotate_with_camera &&
               control->strafe_movement.rotate_with_camera;
    }
    // Not simply the opposite of switches_on(): when one switch is on and the other off, both
    // functions return false, so a half-done change fails either check.
    bool switches_off() const {
        return !control->free_movement.rotate_with_camera &&
               !control->strafe_movement.rotate_with_camera;
    }
    ThirdPersonCamera* cam = nullptr;
    ThirdPersonController* control = nullptr;
    CameraCustomControl* lock = nullptr;
};

// A look while the camera is still unlocked pauses the delay but does not restart it: 90 idle
// frames before the look and 30 after it make the 120 frames of two seconds.
TEST_F(CameraLock, LocksAfterTwoSecondsOfIdleAcrossAShortLook) {
    engine.run_frames(90);
    EXPECT_FALSE(cam->locked) << lock->DelayLock;
    look("Mouse X");
    EXPECT_FALSE(cam->locked);
    EXPECT_TRUE(switches_on());
    engine.run_frames(29);
    EXPECT_FALSE(cam->locked);
    engine.step_frame();
    EXPECT_TRUE(cam->locked);
    EXPECT_TRUE(switches_off());
}

// Here the camera was already locked, so the look sets the delay back to its full 2 s and another
// 120 idle frames are needed, not a remainder.
TEST_F(CameraLock, LookingUnlocksAndRestartsTheDelay) {
    engine.run_frames(120);
    ASSERT_TRUE(cam->locked) << lock->DelayLock;
    look("Mouse Y");
    EXPECT_FALSE(cam->locked);
    EXPECT_TRUE(switches_on());
    EXPECT_FLOAT_EQ(lock->DelayLock, 2);
    engine.run_frames(119);
    EXPECT_FALSE(cam->locked);
    engine.step_frame();
    EXPECT_TRUE(cam->locked);
}

TEST_F(CameraLock, TriggersCountAsLookingOnlyForTheRobotCamera) {
    struct Case {
        const char* axis;
        bool robot;
        bool unlocks;
    };
    for (Case c : {Case{"RT", false, false}, Case{"LT", false, false}, Case{"RT", true, true},
                   Case{"LT", true, true}, Case{"Mouse X", false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.axis << " robot " << c.robot);
        lock->isTPSRobot = c.robot;
        // Locks by hand, so that each case depends on its single frame of input and not on the
        // idle time left by the case before.
        cam->locked = true;
        look(c.axis);
        EXPECT_EQ(!cam->locked, c.unlocks);
    }
}

// ---- Camera shake ---------------------------------------------------------------------

class Shake : public WorldFixture {
  protected:
    // The memory size and the shaker's fields are set while its object is off, since the shaker
    // decides whether to run when it is enabled.
    void enable_with_memory(int mb) {
        engine.device().set_memory_mb(mb);
        effect = &object("Shake");
        effect->set_active(false);
        GameObject& holder = object("Shaker");
        holder.set_active(false);
        shaker = &holder.add_component<my_Camera_Shake>();
        shaker->ShakeR = effect;
        shaker->shake = true;
        shaker->timer = 6;  // six frames
        holder.set_active(true);
    }
    GameObject* effect = nullptr;
    my_Camera_Shake* shaker = nullptr;
};

TEST_F(Shake, NeverShakesWithThreeGigabytes) {
    enable_with_memory(3072);
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FALSE(effect->active_self());
        engine.step_frame();
    }
    // With too little memory the toggling is not even scheduled, rather than scheduled and
    // ignored.
    EXPECT_FALSE(shaker->is_invoking());
}

TEST_F(Shake, AlternatesWithFourGigabytesAndStopsWhenDisabled) {
    enable_with_memory(4096);
    EXPECT_TRUE(effect->active_self());
    EXPECT_FALSE(shaker->shake);
    int changes = 0;
    bool last = true;
    for (int frame = 0; frame < 60; ++frame) {
        engine.step_frame();
        // Counts changes, not frames spent on. A change every six frames gives 10 in 60 frames;
        // the lower bound of 8 leaves room for a toggle that lands a frame late.
        changes += effect->active_self() != last ? 1 : 0;
        last = effect->active_self();
    }
    EXPECT_GE(changes, 8);
    EXPECT_LE(changes, 10);
    // Switches the effect on by hand, so that the check below does not depend on the phase in
    // which the toggling stopped.
    effect->set_active(true);
    shaker->game_object().set_active(false);
    EXPECT_FALSE(effect->active_self());
    EXPECT_FALSE(shaker->shake);
    engine.run_frames(30);
    EXPECT_FALSE(effect->active_self());
}

// ---- Effect timers --------------------------------------------------------------------

class Timers : public WorldFixture {};

// Hiding the object must drop its first timer. Had that one survived, it would have fired a little
// over 3 s after the second enable, well before the 8.1 s at which the effect must still be on.
TEST_F(Timers, MyOffSwitchesOffTimeRAfterTheLatestEnable) {
    GameObject& fx = object("Effect");
    fx.set_active(false);
    fx.add_component<my_Off>();
    fx.set_active(true);
    seconds(5);
    fx.set_active(false);
    fx.set_active(true);
    seconds(8.1);
    EXPECT_TRUE(fx.active_self());
    seconds(0.2);
    EXPECT_FALSE(fx.active_self());
}

TEST_F(Timers, MyOffDisabledSwitchesItsObjectOff) {
    GameObject& fx = object("Effect");
    auto& off = fx.add_component<my_Off>();
    off.TimeR = 1;
    engine.step_frame();
    // Only the component is disabled, yet its whole object goes off, and the pending timer is
    // cancelled with it.
    off.set_enabled(false);
    EXPECT_FALSE(fx.active_self());
    EXPECT_FALSE(off.is_invoking());
}

TEST_F(Timers, OffParticalsLastsOneSecondEachTimeItIsShown) {
    GameObject& fx = object("Sparks");
    fx.add_component<off_Particals>();
    // The second round shows that the timer is armed again by each showing and not just once.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        fx.set_active(true);
        seconds(0.95);
        EXPECT_TRUE(fx.active_self());
        seconds(0.1);
        EXPECT_FALSE(fx.active_self());
        seconds(0.5);
    }
}

TEST_F(Timers, TransformButtonsComeBackFiveSecondsAfterEachShowing) {
    GameObject& buttons = object("Buttons");
    GameObject& group = object("Placeholder");
    group.add_component<Off_TransformButtons>().other_Buttons = &buttons;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // The first round ends with the buttons back on, so they are hidden again before the group
        // is shown.
        buttons.set_active(false);
        group.set_active(true);
        seconds(4.9);
        EXPECT_TRUE(group.active_self());
        EXPECT_FALSE(buttons.active_self());
        seconds(0.2);
        EXPECT_FALSE(group.active_self());
        EXPECT_TRUE(buttons.active_self());
        seconds(2);
    }
}

class Reset : public WorldFixture {
  protected:
    // The holder starts at (0, 3, 0) and the resting place differs from it on each axis, so a move
    // to rest shows in whichever coordinate is checked.
    Reset() {
        rig = &object("TouchRig");
        canvas = &object("Controls").add_component<Canvas>();
        spot = &object("Rest", {5, 1, -2});
        holder = &object("Resetter", {0, 3, 0});
        holder->set_active(false);
        reset = &holder->add_component<my_Reset>();
        reset->TouchRig = rig;
        reset->cfc = canvas;
        reset->rest = spot;
        reset->time = 1;
    }
    GameObject* rig = nullptr;
    Canvas* canvas = nullptr;
    GameObject* spot = nullptr;
    GameObject* holder = nullptr;
    my_Reset* reset = nullptr;
};

TEST_F(Reset, KeepsTheTouchControlsAliveWhileShown) {
    reset->tsk = true;
    rig->set_active(false);
    canvas->set_enabled(false);
    holder->set_active(true);
    EXPECT_TRUE(rig->active_self());
    EXPECT_TRUE(canvas->enabled());
    rig->set_active(false);
    seconds(1.05);
    EXPECT_TRUE(rig->active_self());
    holder->set_active(false);  // hidden: the chain ends, and with tsk no rest step
    rig->set_active(false);
    seconds(3);
    EXPECT_FALSE(rig->active_self());
    // The resting place has y = 1, so a y of 3 shows that the holder was not moved there.
    EXPECT_FLOAT_EQ(holder->position().y, 3);
    // Showing, hiding and showing again within one frame must leave the chain running: the
    // cancelling done on hiding may not outlive the next showing.
    holder->set_active(true);
    holder->set_active(false);
    holder->set_active(true);
    EXPECT_TRUE(reset->is_invoking("Keep_Alive"));
}

// The move to rest is scheduled when the holder is hidden, so the call has to run although its
// object is inactive. At 0.95 s the holder has not moved, and by 1.05 s it is at the resting
// place.
TEST_F(Reset, HiddenWithoutKeepAliveReturnsToRestAfterASecond) {
    holder->set_active(true);
    rig->set_active(false);
    holder->set_active(false);
    seconds(0.95);
    EXPECT_FLOAT_EQ(holder->position().x, 0);
    seconds(0.1);
    EXPECT_FLOAT_EQ(holder->position().x, 5);
    EXPECT_FLOAT_EQ(holder->position().z, -2);
    EXPECT_FALSE(rig->active_self());  // without tsk the rig is left alone
}

}  // namespace
}  // namespace vexo
