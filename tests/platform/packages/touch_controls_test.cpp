/*
 * Drives on-screen controls by calling their methods and reads back the input axes they write.
 * Press, hold and tap show on the axis in the same frame, a held control writes its value again on
 * later frames, and letting go returns the axis to 0. The controls hang below one rig object, so
 * hiding the rig reaches them together. The last two tests attach a HeardInputs listener, which
 * lists what the player did and leaves out what the controls write by themselves.
 */
#include <gtest/gtest.h>

#include "platform/packages/package_world.h"
#include "platform/packages/touch_controls.h"
#include "support/heard_inputs.h"

namespace vexo {
namespace {

class Touch : public testing_support::PackageWorld {
  protected:
    GameObject& rig = object("TouchRig");

    // The object is named after its axis, which is why the heard lines show paths such as
    // /TouchRig/Vertical. The name is copied for the object first and moved into the component
    // afterwards; the other order would leave the object without it.
    TouchAxis& axis_control(std::string axis, float value) {
        auto& c = object(axis, {}, &rig).add_component<TouchAxis>();
        c.axis = std::move(axis);
        c.value = value;
        return c;
    }
};

TEST_F(Touch, EachLookAndTriggerAxisReadsItsValueWhilePressedAndZeroAfter) {
    struct Case {
        const char* axis;
        float value;
    };
    const Case cases[] = {{"Mouse X", 0.5f}, {"Mouse Y", -1}, {"RT", 1}, {"LT", 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        TouchAxis& control = axis_control(c.axis, c.value);
        EXPECT_EQ(input.axis(c.axis), 0);
        control.press();
        EXPECT_EQ(input.axis(c.axis), c.value) << "readable in the same frame";
        // The control has to win over this write on the next frame, since it is still held.
        input.set_axis(c.axis, 0);  // another writer
        steps(1);
        EXPECT_EQ(input.axis(c.axis), c.value) << "written again every frame while held";
        control.release();
        EXPECT_EQ(input.axis(c.axis), 0);
        steps(1);
        EXPECT_EQ(input.axis(c.axis), 0);
    }
}

TEST_F(Touch, ReleasingAControlThatIsNotHeldLeavesTheAxisToOthers) {
    TouchAxis& control = axis_control("RT", 1);
    input.set_axis("RT", 0.7f);
    // The control was not pressed, so release() must not write the 0 it writes after a real press.
    control.release();
    EXPECT_EQ(input.axis("RT"), 0.7f);
}

TEST_F(Touch, HidingTheRigWhileHeldLetsGoOfTheAxis) {
    TouchAxis& control = axis_control("Mouse X", 1);
    control.press();
    rig.set_active(false);
    EXPECT_FALSE(control.pressed());
    EXPECT_EQ(input.axis("Mouse X"), 0);
}

TEST_F(Touch, PressAndReleaseAreCallableByName) {
    TouchAxis& control = axis_control("LT", 1);
    const TypeInfo& type = TouchAxis::static_type();
    type.find_method("press")->call(control, Value());
    EXPECT_EQ(input.axis("LT"), 1);
    // Still pressed from the call above: press_with replaces the held value without a release in
    // between.
    type.find_method("press_with")->call(control, Value(0.5));
    EXPECT_EQ(input.axis("LT"), 0.5f);
    type.find_method("release")->call(control, Value());
    EXPECT_EQ(input.axis("LT"), 0);
}

TEST_F(Touch, ButtonTapHoldsItsAxisForTheTapTime) {
    auto& jump = object("Jump", {}, &rig).add_component<TouchButton>();
    EXPECT_EQ(jump.axis, "Jump");
    jump.tap_time = 0.1f;
    jump.tap();
    // A tap time of 0.1 s is five steps. The checks fall after four and after six, clear of the
    // exact end.
    steps(4);
    EXPECT_EQ(input.axis("Jump"), 1);
    steps(2);
    EXPECT_EQ(input.axis("Jump"), 0);
    EXPECT_NE(TouchButton::static_type().find_method("press"), nullptr) << "inherited by name";
}

TEST_F(Touch, JoystickFeedsBothAxesInsideTheUnitCircle) {
    auto& stick = object("Stick", {}, &rig).add_component<TouchJoystick>();
    stick.hold(0.3f, -0.4f);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), -0.4f);
    // (3, 4) has length 5 and is scaled down to (0.6, 0.8); (0.3, -0.4) has length 0.5 and passes
    // unchanged.
    stick.hold(3, 4);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.8f);
    // Y keeps the 0.8 left by the scaling, not the 4 that was asked for.
    stick.set_x(0);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.8f);
    stick.release();
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_EQ(input.axis("Vertical"), 0);

    auto& look = object("Look", {}, &rig).add_component<TouchJoystick>();
    look.horizontal_axis = "Mouse X";
    look.vertical_axis = "Mouse Y";
    look.hold(1, 0);
    EXPECT_EQ(input.axis("Mouse X"), 1);
    EXPECT_EQ(input.axis("Horizontal"), 0);
}

TEST_F(Touch, AStickIsHeardAsHeldWhereTheThumbPutsItAndNotWhenItStaysOrWritesItsAxes) {
    // Created before the first input, as the expected list starts with the very first hold. That
    // line carries the raw 3 4, while the later ones show places inside the circle.
    testing::HeardInputs heard(input);
    auto& stick = object("Stick", {}, &rig).add_component<TouchJoystick>();
    stick.hold(3, 4);
    stick.hold(3, 4);        // the same place: no new input
    stick.hold(0.6f, 0.8f);  // where the first hold put it
    steps(2);                // the stick writes its axes every frame
    // A write from outside is heard as an axis line of its own. It also makes the next hold count
    // as input, though the thumb has not moved.
    input.set_axis("Horizontal", 0.1f);
    stick.hold(0.6f, 0.8f);  // now it puts the axis back
    stick.set_y(0);
    stick.release();
    stick.release();
    EXPECT_EQ(heard.lines,
              (testing::HeardLines{"stick /TouchRig/Stick 3 4", "axis Horizontal 0.1",
                                   "stick /TouchRig/Stick 0.6 0.8", "stick /TouchRig/Stick 0.6 0",
                                   "TouchJoystick.release on /TouchRig/Stick"}));
}

TEST_F(Touch, ControlsCalledByThePlayerAreHeardByMethodAndTheirOwnWritesAreNot) {
    // Expected below are one line for two releases, as the second finds the pedal already up, and
    // none for the tap running out.
    testing::HeardInputs heard(input);
    TouchAxis& pedal = axis_control("Vertical", 1);
    auto& jump = object("Jump", {}, &rig).add_component<TouchButton>();
    pedal.press();
    steps(1);
    pedal.press_with(0.5f);
    pedal.release();
    pedal.release();
    jump.tap();
    steps(10);  // the tap lets go by itself
    pedal.press();
    {
        // The game hides the controls: it lets go of the pedal, not the player.
        const GameCodeRunning game(input);
        // While the guard above is alive, input changes count as the game's own. The pedal is let
        // go of here, yet the list ends with the press and holds no further release.
        rig.set_active(false);
    }
    EXPECT_FALSE(pedal.pressed());
    EXPECT_EQ(heard.lines, (testing::HeardLines{"TouchAxis.press on /TouchRig/Vertical",
                                                "TouchAxis.press_with 0.5 on /TouchRig/Vertical",
                                                "TouchAxis.release on /TouchRig/Vertical",
                                                "TouchButton.tap on /TouchRig/Jump",
                                                "TouchAxis.press on /TouchRig/Vertical"}));
}

}  // namespace
}  // namespace vexo
