/*
 * Tests what a touch at a reference point lands on, and the list of shown elements that this
 * answer is worked out from. Both depend on drawing order: canvases by sort order, parents before
 * children, later siblings above earlier ones. A touch goes to the topmost thing at the point, and
 * hidden things drop out of the list and so let it through.
 */
#include "platform/window/ui/hit_test.h"

#include <gtest/gtest.h>

#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

using testing::UiScene;

// One screen with the usual layers: a button with a label and an icon, a panel covering
// a second button, a locked button, a stick, and a popup canvas above it all.
struct LayeredScreen : UiScene {
    // Members are built in the order they are declared, and that order is the layering: the panel
    // comes after the covered button and so lies over it. Moving a line here changes the test. The
    // under_popup button is declared after popup but still lies below it, because its canvas has
    // sort order 0 against 10.
    GameObject& hud = canvas("Hud", 0);
    GameObject& popups = canvas("Popups", 10);
    Button& play = button("Play", hud, 100, 100, 300, 100);
    Text& label = text("Label", play.game_object(), 100, 100, 300, 100, "Play");
    Image& icon = image("Icon", play.game_object(), 110, 110, 50, 50, "icon_coin");
    Button& covered = button("Covered", hud, 500, 100, 300, 100);
    Image& panel = image("Panel", hud, 450, 50, 400, 400);
    Button& locked = button("Locked", hud, 100, 300, 300, 100);
    TouchJoystick& move = stick("Stick", hud, 100, 700, 300, 300);
    Button& popup = button("Popup", popups, 1500, 700, 200, 200);
    Button& under_popup = button("UnderPopup", hud, 1500, 700, 200, 200);

    LayeredScreen() { locked.interactable = false; }
};

TEST(HitTest, FindsWhatAFingerLandsOn) {
    LayeredScreen s;
    const auto shown = s.shown();
    struct Case {
        const char* what;
        float x, y;
        Hit::Kind kind;
        const Button* button;
    };
    // The icon passes its touch on to the button that holds it. A locked button is still reported
    // as a button and not as the city behind it. The right edge is exclusive: Play spans x from
    // 100 up to but not including 100 + 300 = 400.
    const Case cases[] = {
        {"the city", 1000, 900, Hit::Kind::World, nullptr},
        {"a button", 300, 180, Hit::Kind::Button, &s.play},
        {"a button's icon", 120, 120, Hit::Kind::Button, &s.play},
        {"a panel over a button", 600, 150, Hit::Kind::Blocked, nullptr},
        {"a locked button", 200, 350, Hit::Kind::Button, &s.locked},
        {"a higher canvas's button", 1600, 800, Hit::Kind::Button, &s.popup},
        {"a stick", 250, 850, Hit::Kind::Stick, nullptr},
        {"the right edge, outside", 400, 150, Hit::Kind::World, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hit hit = hit_test(shown, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind);
        // This also checks that the button is null for each of the other kinds.
        EXPECT_EQ(hit.button, c.button);
        if (c.kind == Hit::Kind::Stick) {
            EXPECT_EQ(hit.stick, &s.move);
        }
    }
}

// Two ways of hiding are covered: switching off an object, and disabling the Canvas component
// while its object stays active. In both cases the touch falls through to the button below.
TEST(HitTest, HiddenThingsTakeNoTouches) {
    LayeredScreen s;
    s.panel.game_object().set_active(false);
    s.popups.get_component<Canvas>()->set_enabled(false);
    const auto shown = s.shown();
    EXPECT_EQ(hit_test(shown, 600, 150).button, &s.covered) << "the panel is hidden";
    EXPECT_EQ(hit_test(shown, 1600, 800).button, &s.under_popup) << "its canvas is off";
}

TEST(ShownElements, AreInDrawingOrderWithoutHiddenOnes) {
    LayeredScreen s;
    s.label.game_object().set_active(false);
    s.icon.set_enabled(false);
    std::vector<std::string> names;
    for (const ShownElement& e : s.shown())
        names.push_back(e.object->name() + (e.image ? "+image" : ""));
    // The inactive label is gone entirely, while the icon with its image component disabled keeps
    // its place and only loses the image mark. UnderPopup was created last but comes before
    // Popups, because its canvas is lower.
    const std::vector<std::string> expected{"Hud",         "Play",   "Icon",        "Covered",
                                            "Panel+image", "Locked", "Stick+image", "UnderPopup",
                                            "Popups",      "Popup"};
    EXPECT_EQ(names, expected) << "canvases by sort order, parents before children";
}

}  // namespace
}  // namespace vexo::window::ui
