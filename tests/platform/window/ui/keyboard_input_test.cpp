/*
 * Drives the real game scenes with made-up SDL key events and checks what reaches the axes, the
 * buttons and the panels. Keys act through the on-screen controls, so a key has an effect only
 * while its control is shown, and the same key can mean different things in different forms or
 * panels. Events go to PlayerInput first and the engine is stepped after, since the axes are read
 * once a frame has run.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/window/ui/player_input.h"
#include "ui_game.h"

namespace vexo::window::ui {
namespace {

// SDL_Event is a union: the type says which member is valid, and for both key types that is e.key.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The gameplay HUD past the first level, in the robot form, driven by keys.
class KeyboardTest : public ::testing::Test {
  protected:
    // The input is created only once the scene is loaded and has run for 60 frames. A failed load
    // stops here, before engine() could dereference a null host.
    void SetUp() override {
        std::string error;
        host_ = testing::game_in_scene("GamePlay", 2, error);
        ASSERT_NE(host_, nullptr) << error;
        engine().run_frames(60);
        input_ = PlayerInput::create(engine());
    }
    Engine& engine() { return host_->engine(); }
    GameObject& hud(const std::string& name) {
        return testing::object_at(engine(), "/Canvas/Hud/Robot_Canvas/" + name);
    }
    void send(const SDL_Event& e) { input_->handle(e, 1280, 720, 1); }
    // before_step comes ahead of the engine's frame, so that what the keys hold counts in that
    // same frame.
    void step() {
        input_->before_step();
        engine().step_frame();
    }
    float axis(const char* name) { return engine().input().axis(name); }

    // Members are destroyed in reverse order, so input_ goes before the host whose engine it was
    // created with. Keep them in this order.
    std::unique_ptr<Host> host_;
    std::unique_ptr<PlayerInput> input_;
};

TEST_F(KeyboardTest, MovementKeysPushTheMovementStick) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        const char* axis;
        float value;
    };
    // The same arrow keys serve two sticks: plain ones push the movement axes, and with Shift held
    // they push the Mouse axes.
    const Case cases[] = {
        {SDLK_w, KMOD_NONE, "Vertical", 1},      {SDLK_s, KMOD_NONE, "Vertical", -1},
        {SDLK_a, KMOD_NONE, "Horizontal", -1},   {SDLK_RIGHT, KMOD_NONE, "Horizontal", 1},
        {SDLK_LEFT, KMOD_LSHIFT, "Mouse X", -1}, {SDLK_UP, KMOD_LSHIFT, "Mouse Y", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        send(key(SDL_KEYDOWN, c.key, c.mod));
        step();
        EXPECT_FLOAT_EQ(axis(c.axis), c.value);
        // Letting go must bring the axis back to 0, which also keeps one case from leaking into
        // the next.
        send(key(SDL_KEYUP, c.key, c.mod));
        step();
        EXPECT_FLOAT_EQ(axis(c.axis), 0);
    }
}

TEST_F(KeyboardTest, InTheCarTheMovementKeysHoldThePedals) {
    // The 2 key starts the change into the car. The loop gives it 120 frames to finish, and the
    // assertion below confirms that the car's controls are up before they are used.
    send(key(SDL_KEYDOWN, SDLK_2));
    send(key(SDL_KEYUP, SDLK_2));
    for (int i = 0; i < 120; ++i)
        step();
    GameObject& accelerate = testing::object_at(engine(), "/Canvas/Hud/Car_Controlls/Accelerate");
    ASSERT_TRUE(accelerate.active_in_hierarchy()) << "the car's controls are on screen";
    send(key(SDL_KEYDOWN, SDLK_w));
    step();
    EXPECT_TRUE(accelerate.get_component<Button>()->held());
    EXPECT_FLOAT_EQ(axis("Vertical"), 1);
    // W is still down here, so steering is tested together with the held accelerator.
    send(key(SDL_KEYDOWN, SDLK_a));
    step();
    EXPECT_FLOAT_EQ(axis("Horizontal"), -1) << "steering while driving";
    send(key(SDL_KEYUP, SDLK_w));
    send(key(SDL_KEYUP, SDLK_a));
    step();
    EXPECT_FALSE(accelerate.get_component<Button>()->held());
    EXPECT_EQ(axis("Vertical"), 0);
    EXPECT_EQ(axis("Horizontal"), 0);
}

TEST_F(KeyboardTest, AKeyDoesNothingWhileItsControlIsHidden) {
    hud("MoveStick").set_active(false);
    send(key(SDL_KEYDOWN, SDLK_w));
    step();
    EXPECT_EQ(axis("Vertical"), 0) << "no stick on screen";
    // W is let go before the jump checks, so no key is left held from the first part.
    send(key(SDL_KEYUP, SDLK_w));

    GameObject& jump = testing::object_at(engine(), "/Canvas/Hud/Robot_Canvas/Robot_UI/Jump");
    jump.set_active(false);
    send(key(SDL_KEYDOWN, SDLK_SPACE));
    send(key(SDL_KEYUP, SDLK_SPACE));
    step();
    EXPECT_EQ(axis("Jump"), 0) << "no jump button on screen";

    jump.set_active(true);
    // Down and up both arrive before the step, and the axis still reads 1 in that frame: a tap
    // shorter than a frame is not lost.
    send(key(SDL_KEYDOWN, SDLK_SPACE));
    send(key(SDL_KEYUP, SDLK_SPACE));
    step();
    EXPECT_EQ(axis("Jump"), 1) << "a tap of the jump button";
}

TEST_F(KeyboardTest, EscapePausesAndResumes) {
    GameObject& pause_panel = testing::object_at(engine(), "/PopupCanvas/Pause_Panal");
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    step();
    EXPECT_TRUE(pause_panel.active_self());
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    step();
    EXPECT_FALSE(pause_panel.active_self()) << "the panel covers the pause button: Esc resumes";
}

// This one stands outside the fixture because it needs the MainMenu scene, where the fixture loads
// GamePlay. One engine frame after the key is enough for the panels to change over.
TEST(MenuKeys, EnterPressesTheMainButtonOfThePanelOnScreen) {
    std::string error;
    auto host = testing::game_in_scene("MainMenu", 1, error);
    ASSERT_NE(host, nullptr) << error;
    Engine& engine = host->engine();
    engine.run_frames(30);
    GameObject& main_menu = testing::object_at(engine, "/Canvas/MainMenu");
    GameObject& modes = testing::object_at(engine, "/Canvas/ModeSelection");
    ASSERT_TRUE(main_menu.active_self());
    auto input = PlayerInput::create(engine);
    input->handle(key(SDL_KEYDOWN, SDLK_RETURN), 1280, 720, 1);
    input->handle(key(SDL_KEYUP, SDLK_RETURN), 1280, 720, 1);
    engine.step_frame();
    EXPECT_FALSE(main_menu.active_self()) << "Play went through";
    EXPECT_TRUE(modes.active_self());
}

TEST_F(KeyboardTest, F1TogglesTheKeyMap) {
    EXPECT_FALSE(input_->key_map_shown());
    send(key(SDL_KEYDOWN, SDLK_F1));
    EXPECT_TRUE(input_->key_map_shown());
    send(key(SDL_KEYUP, SDLK_F1));
    // The key map flips as soon as the key goes down, with no frame in between. The release just
    // before makes this a second press, and that one turns the map off again.
    send(key(SDL_KEYDOWN, SDLK_F1));
    EXPECT_FALSE(input_->key_map_shown());
}

}  // namespace
}  // namespace vexo::window::ui
