#pragma once

#include <map>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/window/ui/canvas_view.h"
#include "platform/window/ui/key_map.h"
#include "platform/window/ui/player_input.h"
#include "platform/window/ui/shown_elements.h"

namespace vexo::window::ui {

// PlayerInput on SDL events. The mouse is one finger: it goes down on the topmost thing
// under it (an ad, a button, a stick, or the 3D view, which fires and, dragged, looks),
// and what it went down on is what its moves and its release act on. Keys work the
// controls the key map names, as a finger on each would.
class SdlPlayerInput final : public PlayerInput {
  public:
    explicit SdlPlayerInput(Engine& engine) : engine_(engine) {}

    void handle(const SDL_Event& event, int width, int height, float pixel_scale) override;
    void before_step() override;
    bool key_map_shown() const override { return key_map_shown_; }

  private:
    struct PointerPress {
        bool down = false;
        Ref<Button> button;
        Ref<TouchJoystick> stick;
        bool stick_from_centre = false;  // a drawn stick: from its centre; a pad: from the press
        bool on_world = false;
        float start_x = 0, start_y = 0;  // reference units
        bool looking = false;
    };

    void pointer_down(float x, float y, bool fires);
    void pointer_move(float x, float y);
    void pointer_up(float x, float y);
    void hold_stick_at(TouchJoystick& stick, float x, float y);
    void key_down(int32_t key, bool shift);
    void key_up(int32_t key);
    void drive_sticks();
    void drive_pedals(float x, float y);
    void release_key_stick(Ref<TouchJoystick>& held);
    bool screen_taken() const;
    const std::vector<ShownElement>& look_at_screen();

    Engine& engine_;
    CanvasView view_;
    std::vector<ShownElement> elements_;
    PointerPress pointer_;
    Ref<Button> pointer_fire_;  // the fire button a press on the 3D view holds
    std::map<int32_t, Ref<Button>> held_by_key_;
    std::map<int32_t, bool> stick_keys_down_;  // key -> pressed with Shift
    Ref<TouchJoystick> key_move_stick_;
    Ref<TouchJoystick> key_look_stick_;
    std::vector<Ref<Button>> key_pedals_;
    bool key_map_shown_ = false;
};

}  // namespace vexo::window::ui
