#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/window/ui/shown_elements.h"

namespace vexo::window::ui {

// Whether `object` answers to `pattern`: "B" is an object named B, "A/B" an object B
// with an object A somewhere above it; a segment ending in '*' matches any name that
// starts with the rest.
bool matches_name(const GameObject& object, std::string_view pattern);

// Whether a finger on the centre of `element` reaches `element`'s own button or stick,
// rather than something drawn over it.
bool reachable(const std::vector<ShownElement>& elements, const ShownElement& element);

// The first of `names` that names a shown button a finger could use (interactable and
// reachable); null when none is. Among objects of the same name the topmost wins.
Button* find_reachable_button(const std::vector<ShownElement>& elements,
                              std::span<const std::string_view> names);
// The same for sticks.
TouchJoystick* find_reachable_stick(const std::vector<ShownElement>& elements,
                                    std::span<const std::string_view> names);

}  // namespace vexo::window::ui
