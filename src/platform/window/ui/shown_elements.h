#pragma once

#include <vector>

namespace vexo {
class Engine;
class GameObject;
class RectTransform;
class Image;
class Text;
class Button;
class Slider;
class TouchJoystick;
}  // namespace vexo

namespace vexo::window::ui {

// One UI object that a front-end draws, with the parts of it that are shown (active and
// enabled); null for a part it lacks or that is switched off.
struct ShownElement {
    const GameObject* object = nullptr;
    const RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    TouchJoystick* stick = nullptr;
};

// Every shown UI object in drawing order: the top-level canvases by their sort order
// (scene order among equals), and within a canvas the objects in scene order, parents
// before children, so that a panel covers what came before it. A canvas nested in
// another is drawn in its place in the tree. Hidden objects, and everything below a
// switched-off canvas, are left out. `out` is cleared first and keeps its capacity.
void collect_shown_elements(Engine& engine, std::vector<ShownElement>& out);

}  // namespace vexo::window::ui
