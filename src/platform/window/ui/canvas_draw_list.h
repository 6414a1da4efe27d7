#pragma once

#include <vector>

#include "platform/ui/image.h"
#include "platform/window/ui/draw_list.h"
#include "platform/window/ui/shown_elements.h"
#include "platform/window/ui/sprite_looks.h"

namespace vexo {
class Button;
}

namespace vexo::window::ui {

// How a button's picture is tinted for its state (multiplies its colours).
enum class ButtonState { Normal, Hovered, Pressed, Disabled };
Rgba button_tint(ButtonState state);
ButtonState button_state(const Button& button, const Button* hovered);

// The look of a button that has no image of its own (the menus' plain buttons).
SpriteLook plain_button_look();

// Appends the shown elements to `list`, in their order: each element's image (cut to its
// fill amount from its fill direction, tinted by the button state when it is a button's
// picture), a plain plate for a button without an image, a slider's track, fill and
// handle, a stick's knob where it is held, the sprite's symbol, then its text.
// `hovered` is the button under the pointer, if any.
void add_canvas_items(const std::vector<ShownElement>& elements, const Button* hovered,
                      DrawList& list);

// The part of `rect` that an image filled to `amount` from `direction` covers.
ReferenceRect filled_part(ReferenceRect rect, float amount, FillDirection direction);

}  // namespace vexo::window::ui
