/*
 * Checks how the autopilot's hands find, press and hold on-screen controls in a bare engine, with
 * no game scene loaded. Buttons are bound to a probe that counts its calls, or to touch axes whose
 * effect is read back from the engine's input. The hands search by the method a button calls,
 * press through the button itself, and turn a wanted direction into held pedals, stick positions
 * or plain axis values, depending on what is on screen. They remember the sticks they last saw, so
 * a stick added later needs a glance before it is used.
 */
#include <gtest/gtest.h>

#include "app/autopilot/player_hands.h"
#include "app/game_types.h"
#include "platform/engine/engine.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

using autopilot::PlayerHands;
using testbed::Probe;

// Leaving the argument out stores a default Value, which suits methods called by name alone, such
// as "press" and "release".
MethodBinding bind(Component& target, const char* method, Value argument = {}) {
    MethodBinding b;
    b.target = Ref<Component>(&target);
    b.method = method;
    b.argument = std::move(argument);
    return b;
}

// A screen of buttons bound to a probe, as the menus and the HUD bind theirs.
class AutopilotHands : public ::testing::Test {
  protected:
    // The engine, the probe and the hands are already built when this body runs, since members are
    // initialized first.
    AutopilotHands() {
        register_all_types();
        testbed::register_probe_types();
        engine.step_frame();
    }
    Button& button(const char* name, std::vector<MethodBinding> on_click) {
        GameObject& object = engine.world().create_object(name);
        auto& b = object.add_component<Button>();
        b.on_click = std::move(on_click);
        return b;
    }
    // Puts an axis and a button on one object and ties them together: pressing the button calls
    // the axis's press, letting go calls its release. A test can then read from the input which
    // pedals are held.
    TouchAxis& pedal(const char* name, const char* axis, float value) {
        GameObject& object = engine.world().create_object(name);
        auto& touch = object.add_component<TouchAxis>();
        touch.axis = axis;
        touch.value = value;
        auto& b = object.add_component<Button>();
        b.on_press = {bind(touch, "press")};
        b.on_release = {bind(touch, "release")};
        return touch;
    }
    float axis(const char* name) { return engine.input().axis(name); }

    // The order of these three members matters: the probe is created in the engine's world and the
    // hands take the engine, so the engine has to come first.
    Engine engine;
    Probe& probe = engine.world().create_object("Game").add_component<Probe>();
    PlayerHands hands{engine};
};

// Two buttons share the method "Add" and differ in the bound number, so the search has to compare
// the argument too: asking for 5 must pass over Level2, and asking for 3 must find nothing.
TEST_F(AutopilotHands, FindsButtonsByWhatTheyDoAndOnlyThoseAPlayerCouldUse) {
    Button& level2 = button("Level2", {bind(probe, "Add", Value(2))});
    Button& level5 = button("Level5", {bind(probe, "Add", Value(5))});
    Button& ping = button("Ping", {bind(probe, "Ping")});
    EXPECT_EQ(hands.find("Add", 5), &level5);
    EXPECT_EQ(hands.find("Add", 2), &level2);
    EXPECT_EQ(hands.find("Add", 3), nullptr);
    EXPECT_EQ(hands.find("Ping"), &ping);
    EXPECT_EQ(autopilot::argument_of(level5, "Add"), 5);
    EXPECT_EQ(autopilot::argument_of(ping, "Add"), std::nullopt);

    level5.interactable = false;
    ping.game_object().set_active(false);
    EXPECT_EQ(hands.find("Add", 5), nullptr) << "a locked button is not offered";
    EXPECT_EQ(hands.find("Ping"), nullptr) << "nor is one off screen";
    EXPECT_EQ(hands.usable_buttons(), (std::vector<Button*>{&level2}));
}

TEST_F(AutopilotHands, AButtonUnderACanvasThatIsNotDrawnIsNotThere) {
    // The road offer hides the controls by switching their canvas off, not their objects.
    GameObject& controls = engine.world().create_object("Controls");
    auto& canvas = controls.add_component<Canvas>();
    Button& fire = button("Fire", {bind(probe, "Ping")});
    fire.game_object().set_parent(&controls);
    // This button has no canvas above it, so switching the canvas off later must leave it visible.
    // Being locked, it also shows that the visible list is wider than the usable one.
    Button& locked = button("Mode3", {bind(probe, "Add", Value(3))});
    locked.interactable = false;
    EXPECT_EQ(hands.find("Ping"), &fire);
    EXPECT_EQ(hands.visible_buttons(), (std::vector<Button*>{&fire, &locked}))
        << "a locked button is seen, though not usable";
    canvas.set_enabled(false);
    engine.step_frame();
    EXPECT_EQ(hands.find("Ping"), nullptr);
    EXPECT_FALSE(autopilot::usable(fire));
    EXPECT_EQ(hands.visible_buttons(), (std::vector<Button*>{&locked}));
}

// The probe adds the bound 3 to its count on a click. A refused press must leave both the count
// and the number of presses as they were, so the second try ends with 3 and 1, not 6 and 2.
TEST_F(AutopilotHands, PressesGoThroughTheButtonsOwnClickAndCanBeRefused) {
    Button& add = button("Add", {bind(probe, "Add", Value(3))});
    EXPECT_TRUE(hands.press(add));
    EXPECT_EQ(probe.count, 3);
    add.interactable = false;
    EXPECT_FALSE(hands.press(add));
    EXPECT_EQ(probe.count, 3);
    EXPECT_EQ(hands.presses(), 1) << "only presses that went through count";
}

TEST_F(AutopilotHands, ReadsTheLabelOfAButton) {
    Button& play = button("Play", {});
    EXPECT_EQ(autopilot::label_of(play), "");
    engine.world().create_object("Label", &play.game_object()).add_component<Text>().text = "3";
    EXPECT_EQ(autopilot::label_of(play), "3");
}

// A pedal is either held or not, so a direction is rounded to full or nothing: 0.8 becomes 1 and
// -0.5 becomes -1, while 0.1 is dropped.
TEST_F(AutopilotHands, DrivesWithThePedalButtonsWhenThereIsNoStick) {
    pedal("Left", "Horizontal", -1);
    pedal("Right", "Horizontal", 1);
    pedal("Brake", "Vertical", -1);
    pedal("Gas", "Vertical", 1);
    struct Case {
        float x, y;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {0, 1, 0, 1},         {0.8f, 1, 1, 1},
        {-0.5f, 0.5f, -1, 1}, {0.1f, 0.1f, 0, 0},  // a light touch holds nothing
        {0, -1, 0, -1},       {0, 0, 0, 0},
    };
    // The same hands go through the cases in order, so releases are checked as well. After (-0.5,
    // 0.5) holds Left and Gas, (0.1, 0.1) must let both go for the axes to read 0.
    for (const Case& c : cases) {
        hands.move(c.x, c.y);
        EXPECT_EQ(axis("Horizontal"), c.horizontal) << c.x << ", " << c.y;
        EXPECT_EQ(axis("Vertical"), c.vertical) << c.x << ", " << c.y;
    }
    hands.move(1, 1);
    hands.release_all();
    EXPECT_EQ(axis("Horizontal"), 0) << "letting go of every held button";
    EXPECT_EQ(axis("Vertical"), 0);
}

TEST_F(AutopilotHands, UsesTheMoveStickAndTheLookPadOrElseTheAxes) {
    hands.move(0.3f, -0.6f);
    hands.look(2);
    EXPECT_FLOAT_EQ(axis("Horizontal"), 0.3f) << "no controls on screen: the axes";
    EXPECT_FLOAT_EQ(axis("Vertical"), -0.6f);
    EXPECT_FLOAT_EQ(axis("Mouse X"), 1) << "kept within the stick's travel";

    // Both sticks appear after the hands have already acted, which leaves them out of what the
    // hands know until the next glance.
    auto& move = engine.world().create_object("MoveStick").add_component<TouchJoystick>();
    auto& look = engine.world().create_object("LookPad").add_component<TouchJoystick>();
    look.horizontal_axis = "Mouse X";
    look.vertical_axis = "Mouse Y";
    hands.move(1, 1);
    EXPECT_FALSE(move.held()) << "the hands act on what they saw at their last look";
    hands.glance();
    // The corner (1, 1) lies about 1.414 from the centre, so the stick scales it back to its rim:
    // 1 / 1.414 gives 0.7071 on both axes.
    hands.move(1, 1);
    hands.look(-0.5f);
    EXPECT_TRUE(move.held());
    EXPECT_NEAR(move.x(), 0.7071f, 1e-3f) << "the stick keeps inside its circle";
    EXPECT_TRUE(look.held());
    EXPECT_FLOAT_EQ(axis("Mouse X"), -0.5f);
    // Letting go must also bring the axes back to 0, or the hero would keep walking and turning
    // with nobody at the sticks.
    hands.let_go_of_sticks();
    EXPECT_FALSE(move.held());
    EXPECT_FALSE(look.held());
    EXPECT_EQ(axis("Horizontal"), 0);
    EXPECT_EQ(axis("Mouse X"), 0);
}

}  // namespace
}  // namespace vexo::testing
