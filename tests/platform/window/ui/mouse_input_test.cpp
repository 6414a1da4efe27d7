/*
 * Sends made-up SDL mouse events to PlayerInput over a small scene and checks the buttons, the
 * stick and the touch count. The pointer acts as a single finger: it presses what it lands on,
 * holds it while the mouse button is down, and clicks only if it is let go on the same button.
 * Positions start as window pixels and are mapped to the reference canvas, through bars and pixel
 * density where there are any. Clicks, presses and releases of the scene's buttons are added up in
 * one shared tally.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/ui/player_input.h"
#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

using testing::UiScene;

// The window is 640x360, a third of the reference canvas; events carry window pixels.
constexpr int kWidth = 640, kHeight = 360;

// Positions are given on the reference canvas and cut to whole window pixels, so 100 becomes 33
// and maps back to 99. Keep targets a few units inside an edge.
SDL_Event mouse_button(Uint32 type, float ref_x, float ref_y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = int(ref_x / 3);
    e.button.y = int(ref_y / 3);
    return e;
}

SDL_Event mouse_motion(float ref_x, float ref_y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(ref_x / 3);
    e.motion.y = int(ref_y / 3);
    return e;
}

// The base class, with the engine, is built first and the input last. The panel spans 250 to 650
// across and 550 to 950 down and is declared after the covered button, so it hides that button
// completely.
struct MouseScreen : UiScene {
    GameObject& hud = canvas("Hud");
    Button& play = button("Play", hud, 300, 300, 300, 150);
    Button& locked = button("Locked", hud, 900, 300, 300, 150);
    Button& covered = button("Covered", hud, 300, 600, 300, 150);
    Image& panel = image("Panel", hud, 250, 550, 400, 400);
    TouchJoystick& move = stick("MoveStick", hud, 1200, 600, 300, 300);
    std::unique_ptr<PlayerInput> input = PlayerInput::create(engine);

    MouseScreen() { locked.interactable = false; }

    void send(const SDL_Event& e) { input->handle(e, kWidth, kHeight, 1); }
    void click(float x, float y) {
        send(mouse_button(SDL_MOUSEBUTTONDOWN, x, y));
        send(mouse_button(SDL_MOUSEBUTTONUP, x, y));
    }
};

TEST(MouseInput, AClickRunsOnlyTheButtonAFingerWouldReach) {
    struct Case {
        const char* what;
        float x, y;
        int clicks;
    };
    const Case cases[] = {
        {"a button", 450, 375, 1},
        {"a locked button", 1050, 375, 0},
        {"a button behind a panel", 450, 675, 0},
        {"nothing", 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case starts the tally from zero.
        MouseScreen s;
        s.click(c.x, c.y);
        EXPECT_EQ(s.tally->clicks, c.clicks);
        EXPECT_EQ(s.tally->presses, c.clicks) << "a tap holds and lets go too";
        EXPECT_EQ(s.tally->releases, c.clicks);
    }
}

// The scale is the smaller of 800 / 1920 and 360 / 1080, a third, which leaves an 80-pixel bar on
// each side. Window x 150 is then (150 - 80) * 3 = 210, left of Play, which starts at 300; x 230
// gives 450, its centre.
TEST(MouseInput, ClicksMapThroughTheLetterboxOfAWiderWindow) {
    MouseScreen s;
    // 800x360: the canvas is 640 wide in the middle, with 80-pixel bars on both sides.
    const auto click_window = [&](int x, int y) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.type = SDL_MOUSEBUTTONDOWN;
        s.input->handle(e, 800, 360, 1);
        e.type = SDL_MOUSEBUTTONUP;
        s.input->handle(e, 800, 360, 1);
    };
    click_window(150, 125);  // where Play would be without the bar
    EXPECT_EQ(s.tally->clicks, 0);
    click_window(80 + 150, 125);
    EXPECT_EQ(s.tally->clicks, 1);
    // A high-DPI window: events in window points, two drawable pixels each.
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 75;
    e.button.y = 62;
    e.type = SDL_MOUSEBUTTONDOWN;
    // The size passed in is in drawable pixels and the event in window points: (75, 62) times 2 is
    // (150, 124), or reference (450, 372), inside Play.
    s.input->handle(e, 640, 360, 2);
    e.type = SDL_MOUSEBUTTONUP;
    s.input->handle(e, 640, 360, 2);
    // The tally runs on from the click before, so this is one more click.
    EXPECT_EQ(s.tally->clicks, 2);
}

TEST(MouseInput, AHoldPressesUntilReleaseAndSlidingOffDoesNotClick) {
    MouseScreen s;
    s.send(mouse_button(SDL_MOUSEBUTTONDOWN, 450, 375));
    EXPECT_EQ(s.tally->presses, 1);
    EXPECT_TRUE(s.play.held());
    EXPECT_EQ(s.engine.input().touch_count(), 1) << "the pointer is one finger";
    s.send(mouse_motion(100, 100));
    s.send(mouse_button(SDL_MOUSEBUTTONUP, 100, 100));
    // The button gets its release although the pointer has left it, so it cannot stay held; only
    // the click is dropped.
    EXPECT_EQ(s.tally->releases, 1);
    EXPECT_EQ(s.tally->clicks, 0) << "released away from the button";
    EXPECT_EQ(s.engine.input().touch_count(), 0);
}

TEST(MouseInput, DraggingAStickMovesItsAxesFromItsCentre) {
    MouseScreen s;
    // The press is at the stick's exact centre, 1200 + 150 and 600 + 150. Moving 75 of its 150
    // units gives 0.5, and up is positive on the axis although window y grows downwards.
    s.send(mouse_button(SDL_MOUSEBUTTONDOWN, 1350, 750));
    EXPECT_TRUE(s.move.held());
    s.send(mouse_motion(1425, 675));  // right and up by half the stick's reach
    s.engine.step_frame();
    EXPECT_NEAR(s.engine.input().axis("Horizontal"), 0.5f, 0.02f);
    EXPECT_NEAR(s.engine.input().axis("Vertical"), 0.5f, 0.02f);
    s.send(mouse_button(SDL_MOUSEBUTTONUP, 1425, 675));
    s.engine.step_frame();
    EXPECT_FALSE(s.move.held());
    EXPECT_EQ(s.engine.input().axis("Horizontal"), 0);
}

TEST(MouseInput, AClickOnTheCityFiresThroughTheFireButton) {
    MouseScreen s;
    // The button is added after the input was created and is still found, so the input has to look
    // at the scene as it is when the click comes.
    Button& fire = s.button("Fire", s.hud, 1640, 820, 200, 200);
    // The point (900, 900) is clear of all the controls and of the panel, which ends at x 650, so
    // the click counts as one on the city.
    s.click(900, 900);
    EXPECT_EQ(s.tally->clicks, 1);
    EXPECT_FALSE(fire.held());
    fire.game_object().set_active(false);
    s.click(900, 900);
    EXPECT_EQ(s.tally->clicks, 1) << "no fire button on screen, no shot";
}

}  // namespace
}  // namespace vexo::window::ui
