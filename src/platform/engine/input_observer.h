#pragma once

#include <optional>
#include <string_view>

namespace vexo {

class Component;
class GameObject;
class Input;

// How a player's finger used a button.
enum class ButtonUse { Click, PointerDown, PointerUp };

// Hears the player's inputs: what a front-end, a bot or a script does to the screen,
// the sticks, the axes and the app, and nothing the game does to them itself. Each call
// reports an input that is about to take effect; inputs that change nothing (an axis set
// to the value it has, a refused click) are not reported.
class InputObserver {
  public:
    virtual ~InputObserver() = default;

    virtual void touch_count_set(int count) = 0;
    virtual void primary_button_pressed() = 0;
    virtual void axis_set(std::string_view name, float value) = 0;
    virtual void button_used(const GameObject& button, ButtonUse use) = 0;
    // A stick held at (x, y) as given, before it keeps the offset inside the unit circle.
    virtual void stick_held(const GameObject& stick, float x, float y) = 0;
    // Any other listed method of an on-screen control, by its name in the type's table.
    virtual void control_called(const Component& control, std::string_view method,
                                std::optional<float> argument) = 0;
    virtual void application_paused(bool paused) = 0;
    virtual void application_focused(bool focused) = 0;
    // The player closes the full-screen ad on screen early, or taps a visible banner.
    virtual void full_screen_ad_closed() {}
    virtual void banner_clicked(std::string_view /*unit_id*/) {}
};

// The scope of one input while it takes effect. Only an input from outside the game
// reaches the observer: one given between frames (not while the engine runs a frame or
// loads a scene) and not caused by another input (a button's bindings pressing a touch
// control). Whatever runs inside the scope counts as the game's own doing.
class PlayerInput {
  public:
    explicit PlayerInput(Input& input);
    ~PlayerInput();
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    // The observer to tell, or null when the input is the game's own or nobody listens.
    InputObserver* observer() const { return observer_; }

  private:
    Input& input_;
    InputObserver* observer_;
};

// Marks the game's own code running (a frame, a scene load): inputs given meanwhile are
// the game's, not the player's.
class GameCodeRunning {
  public:
    explicit GameCodeRunning(Input& input);
    ~GameCodeRunning();
    GameCodeRunning(const GameCodeRunning&) = delete;
    GameCodeRunning& operator=(const GameCodeRunning&) = delete;

  private:
    Input& input_;
};

}  // namespace vexo
