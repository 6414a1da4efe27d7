/*
 * Checks which points a RectTransform contains and what decides whether a canvas and the elements
 * beneath it are drawn. The rect tests set position and size directly or by field name, then probe
 * points near the edges. The canvas tests build small object trees and switch two separate things,
 * a component's enabled flag and an object's active state, to see how each affects is_drawn and
 * Canvas::shows.
 */
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

using Layout = UiWorld;

// Each axis is half-open: x <= px < x + width, and likewise for y. With x 100 and width 200, px
// 100 and 299.5 are inside and 300 is not, so two rects sharing an edge never both claim a point
// on it.
TEST_F(Layout, RectContainsPointsInsideAndOnItsTopLeftEdgesOnly) {
    struct Case {
        const char* what;
        float x, y, width, height;
        float px, py;
        bool inside;
    };
    const Case cases[] = {
        {"centre", 100, 50, 200, 80, 200, 90, true},
        {"top-left corner", 100, 50, 200, 80, 100, 50, true},
        {"right edge belongs to the neighbour", 100, 50, 200, 80, 300, 90, false},
        {"bottom edge belongs to the neighbour", 100, 50, 200, 80, 200, 130, false},
        {"just inside the bottom-right", 100, 50, 200, 80, 299.5f, 129.5f, true},
        {"left of it", 100, 50, 200, 80, 99, 90, false},
        {"above it", 100, 50, 200, 80, 200, 49, false},
        {"no width holds nothing", 100, 50, 0, 80, 100, 60, false},
        {"negative size holds nothing", 100, 50, -20, -20, 90, 40, false},
        {"full reference canvas", 0, 0, RectTransform::kReferenceWidth,
         RectTransform::kReferenceHeight, 1919, 1079, true},
    };
    // One rect serves every case, so each case has to assign all four fields or it would inherit
    // numbers from the one before.
    RectTransform& rect = world.create_object("Panel").add_component<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rect.x = c.x;
        rect.y = c.y;
        rect.width = c.width;
        rect.height = c.height;
        EXPECT_EQ(rect.contains(c.px, c.py), c.inside);
    }
}

TEST_F(Layout, RectIsFilledFromFieldsByName) {
    RectTransform& rect = world.create_object("Panel").add_component<RectTransform>();
    EXPECT_EQ(write(rect, "x", Value(10)), "");
    EXPECT_EQ(write(rect, "y", Value(20.5)), "");
    EXPECT_EQ(write(rect, "width", Value(30)), "");
    EXPECT_EQ(write(rect, "height", Value(40)), "");
    // The rect spans 10..40 across and 20.5..60.5 down, so this point lies just inside the far
    // corner, and x = 40 below is already out.
    EXPECT_TRUE(rect.contains(39.9f, 60.4f));
    EXPECT_FALSE(rect.contains(40, 60.4f));
}

TEST_F(Layout, CanvasIsDrawnOnlyWhileEnabledAndActive) {
    GameObject& root = world.create_object("Root");
    GameObject& hud = world.create_object("Hud", &root);
    Canvas& canvas = hud.add_component<Canvas>();
    EXPECT_TRUE(canvas.is_drawn());

    call(canvas, "set_enabled", Value(false));
    EXPECT_FALSE(canvas.enabled());
    EXPECT_FALSE(canvas.is_drawn());
    call(canvas, "set_enabled", Value(true));
    EXPECT_TRUE(canvas.is_drawn());

    // The parent is deactivated, not the canvas's own object, so is_drawn has to take ancestors
    // into account.
    root.set_active(false);
    EXPECT_TRUE(canvas.enabled()) << "deactivating the object leaves the component's own flag";
    EXPECT_FALSE(canvas.is_drawn());
    root.set_active(true);
    EXPECT_TRUE(canvas.is_drawn());
}

TEST_F(Layout, ElementIsShownOnlyUnderCanvasesThatAreAllDrawn) {
    GameObject& hud = world.create_object("Hud");
    Canvas& outer = hud.add_component<Canvas>();
    GameObject& popup = world.create_object("Popup", &hud);
    Canvas& inner = popup.add_component<Canvas>();
    GameObject& label_object = world.create_object("Label", &popup);
    Text& label = label_object.add_component<Text>();
    Text& stray = world.create_object("Stray").add_component<Text>();

    // The label has no canvas of its own, so the search goes up through its parents and stops at
    // the nearest one, inner, before reaching outer.
    EXPECT_EQ(Canvas::enclosing(label_object), &inner);
    EXPECT_EQ(Canvas::enclosing(popup), &inner) << "a canvas on the object itself counts";
    EXPECT_EQ(Canvas::enclosing(stray.game_object()), nullptr);

    EXPECT_TRUE(Canvas::shows(label));
    EXPECT_FALSE(Canvas::shows(stray)) << "nothing draws an element outside every canvas";

    outer.set_enabled(false);
    EXPECT_FALSE(Canvas::shows(label)) << "a hidden outer canvas hides a nested one's elements";
    EXPECT_TRUE(label.is_active_and_enabled()) << "hiding a canvas does not deactivate anything";
    outer.set_enabled(true);
    // outer is switched back on first, so inner alone explains the hidden label; inner is likewise
    // restored before the label's own flag is tried.
    inner.set_enabled(false);
    EXPECT_FALSE(Canvas::shows(label));
    inner.set_enabled(true);
    label.set_enabled(false);
    EXPECT_FALSE(Canvas::shows(label));
}

}  // namespace
}  // namespace vexo::testing
