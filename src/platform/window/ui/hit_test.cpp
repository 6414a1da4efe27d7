/*
 * Walks the drawing order backwards to find the topmost element under a point, then climbs from
 * its object through the parents to find the control that answers. The first element that takes
 * the touch settles the result, even when no control is found.
 */
#include "platform/window/ui/hit_test.h"

#include "platform/engine/game_object.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace vexo::window::ui {

namespace {

bool takes_raycasts(const ShownElement& e) {
    return e.image || e.button || e.slider || e.stick;
}

// A part that is switched off counts as absent, so the climb goes on to the parents.
template <class T>
T* shown_on(const GameObject& object) {
    T* part = object.get_component<T>();
    return part && part->is_active_and_enabled() ? part : nullptr;
}

}  // namespace

Hit hit_test(const std::vector<ShownElement>& elements, float x, float y) {
    Hit hit;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!takes_raycasts(*it) || !it->rect->contains(x, y))
            continue;
        hit.element = &*it;
        // Stands unless the climb below finds a control.
        hit.kind = Hit::Kind::Blocked;
        for (const GameObject* o = it->object; o; o = o->parent()) {
            if (Button* button = shown_on<Button>(*o)) {
                hit.kind = Hit::Kind::Button;
                hit.button = button;
                return hit;
            }
            if (TouchJoystick* stick = shown_on<TouchJoystick>(*o)) {
                hit.kind = Hit::Kind::Stick;
                hit.stick = stick;
                return hit;
            }
        }
        return hit;
    }
    return hit;
}

}  // namespace vexo::window::ui
