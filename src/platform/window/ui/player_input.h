#pragma once

#include <memory>

union SDL_Event;

namespace vexo {
class Engine;
}

namespace vexo::window {

// Turns the window's mouse and keyboard into the player's inputs on the engine: a click
// or hold on a button goes through the same path as the scenario commands press, hold and
// release (the topmost interactable button under the pointer; nothing behind a panel or
// under a full-screen ad); dragging on a touch joystick or axis area moves it; the pointer
// counts as one touch; the keys of the key map drive buttons and axes found by name in the
// scene's canvases.
class PlayerInput {
  public:
    static std::unique_ptr<PlayerInput> create(Engine& engine);
    virtual ~PlayerInput() = default;

    // One event from the window; `width` and `height` are the drawable size and
    // `pixel_scale` the drawable pixels per window coordinate (high-DPI screens).
    virtual void handle(const SDL_Event& event, int width, int height, float pixel_scale) = 0;
    // Before each simulation step: held keys keep their axes and buttons held.
    virtual void before_step() = 0;
    // The key map overlay (F1) is on.
    virtual bool key_map_shown() const = 0;
};

}  // namespace vexo::window
