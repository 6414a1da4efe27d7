#pragma once

#include <string_view>

#include "platform/window/ui/draw_list.h"

namespace vexo::window::ui {

// How the front-end paints a sprite named in the scenes: the game ships no pictures, so
// each sprite is a shape in colours, with an optional symbol drawn over it.
struct SpriteLook {
    Rgba top;
    Rgba bottom;
    QuadShape shape = QuadShape::Rounded;
    std::string_view symbol;  // "" for none
};

// The look of `sprite`. A sprite the table does not know gets a muted colour of its own,
// derived from its name, so that distinct sprites stay distinct on screen.
SpriteLook sprite_look(std::string_view sprite);

}  // namespace vexo::window::ui
