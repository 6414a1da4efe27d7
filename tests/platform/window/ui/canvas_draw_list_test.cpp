/*
 * Tests how shown UI elements become draw items: which part of its rectangle a partly filled image
 * keeps, how a button's state changes the colour of its picture, and in what order items land in
 * the list. The scenes are put together by hand and no renderer takes part, so results are
 * compared as plain rectangles, colours and texts.
 */
#include "platform/window/ui/canvas_draw_list.h"

#include <gtest/gtest.h>

#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

using testing::UiScene;

// A quarter of the 400 x 40 bar is 100 wide when it fills sideways and 10 high when it fills up or
// down. Filling from the far side also moves the origin: 100 + 400 - 100 = 400 for RightToLeft,
// and 200 + 40 - 10 = 230 for BottomToTop, since y grows downwards.
TEST(CanvasDrawList, AFillCutsTheImageFromItsDirection) {
    const ReferenceRect bar{100, 200, 400, 40};
    struct Case {
        FillDirection direction;
        ReferenceRect expected;
    };
    const Case cases[] = {
        {FillDirection::LeftToRight, {100, 200, 100, 40}},
        {FillDirection::RightToLeft, {400, 200, 100, 40}},
        {FillDirection::BottomToTop, {100, 230, 400, 10}},
        {FillDirection::TopToBottom, {100, 200, 400, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filled_part(bar, 0.25f, c.direction), c.expected) << int(c.direction);
}

TEST(CanvasDrawList, AButtonsPictureIsTintedByItsState) {
    UiScene s;
    GameObject& hud = s.canvas("Hud");
    Button& button = s.button("Buy", hud, 0, 0, 100, 100);
    Image& picture = button.game_object().add_component<Image>();
    picture.sprite = "ui_button";
    const Rgba plain = sprite_look("ui_button").top;
    // Each call starts from an empty list, so item 0 is the picture as it looks now; the scene has
    // no other image that could come before it.
    const auto picture_colour = [&](const Button* hovered) {
        DrawList list;
        add_canvas_items(s.shown(), hovered, list);
        return list.items.at(0).color;
    };
    EXPECT_EQ(picture_colour(nullptr), plain);
    EXPECT_GT(picture_colour(&button).r, plain.r) << "hovered: lighter";
    button.pointer_down();
    EXPECT_LT(picture_colour(&button).r, plain.r) << "pressed: darker";
    button.pointer_up();
    // The pointer is let go first, so that only the lock can account for the lower alpha.
    button.interactable = false;
    EXPECT_LT(picture_colour(nullptr).a, plain.a) << "locked: faded";
}

TEST(CanvasDrawList, ListsImagesThenTheirTextsAndSkipsEmptyFills) {
    UiScene s;
    GameObject& hud = s.canvas("Hud");
    Image& health = s.image("Health", hud, 40, 30, 500, 40, "ui_health_fill");
    Text& label = s.text("Label", health.game_object(), 40, 30, 500, 40, "HP");
    label.alignment = TextAlignment::Left;
    health.fill_amount = 0.5f;
    DrawList list;
    add_canvas_items(s.shown(), nullptr, list);
    ASSERT_EQ(list.items.size(), 2u);
    // Half of 500 is 250 and x stays at 40, so an image with no direction set fills from the left.
    EXPECT_EQ(list.items[0].rect, (ReferenceRect{40, 30, 250, 40}));
    EXPECT_EQ(list.items[1].kind, DrawItem::Kind::Text);
    EXPECT_EQ(list.items[1].text, "HP");
    EXPECT_EQ(list.items[1].alignment, TextAlignment::Left);

    health.fill_amount = 0;
    list.clear();
    add_canvas_items(s.shown(), nullptr, list);
    // The label stays: the fill amount cuts its own image, not the text of a child object.
    ASSERT_EQ(list.items.size(), 1u) << "an empty bar draws nothing";
}

}  // namespace
}  // namespace vexo::window::ui
