#pragma once

#include <vector>

#include "platform/window/ui/shown_elements.h"

namespace vexo::window::ui {

// What a finger at a point of the reference canvas lands on.
struct Hit {
    enum class Kind {
        World,    // no UI there: the 3D view
        Blocked,  // a picture that answers to no touch (a panel, a bar, a hidden-off button)
        Button,
        Stick,
    };
    Kind kind = Kind::World;
    Button* button = nullptr;
    TouchJoystick* stick = nullptr;
    const ShownElement* element = nullptr;  // the topmost element hit, if any
};

// The topmost element under (x, y) that takes touches the way a picture does: one with
// an image, a button, a slider or a stick (texts let touches through). The touch then
// goes to the nearest button or stick on that element or above it, as a touch on a
// button's label or icon is a touch on the button. A button found this way that cannot
// be used still takes the touch: what is below it gets nothing. `elements` is in
// drawing order (collect_shown_elements).
Hit hit_test(const std::vector<ShownElement>& elements, float x, float y);

}  // namespace vexo::window::ui
