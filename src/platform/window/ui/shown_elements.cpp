/*
 * Flattens the active UI trees of the scene into one list in drawing order. The top-level canvases
 * are found first and sorted, then each drawn one is walked from its own object down. The entries
 * are plain pointers into the scene, so the list has to be collected again after objects may have
 * changed.
 */
#include "platform/window/ui/shown_elements.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vexo::window::ui {

namespace {

template <class T>
T* shown_part(const GameObject& object) {
    T* part = object.get_component<T>();
    return part && part->is_active_and_enabled() ? part : nullptr;
}

bool canvas_switched_off(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->type().is_a(Canvas::static_type()) && !c->is_active_and_enabled())
            return true;
    return false;
}

// An object without a shown rectangle gets no entry, but its children are still visited. An
// inactive object or a switched-off canvas ends the walk for its whole subtree.
void collect_below(const GameObject& object, std::vector<ShownElement>& out) {
    if (!object.active_in_hierarchy() || canvas_switched_off(object))
        return;
    ShownElement element;
    element.object = &object;
    element.rect = shown_part<RectTransform>(object);
    element.image = shown_part<Image>(object);
    element.text = shown_part<Text>(object);
    element.button = shown_part<Button>(object);
    element.slider = shown_part<Slider>(object);
    element.stick = shown_part<TouchJoystick>(object);
    if (element.rect)
        out.push_back(element);
    for (const GameObject* child : object.children())
        collect_below(*child, out);
}

// The top-level canvases: a canvas with no canvas above it, found depth first.
void find_top_canvases(const GameObject& object, std::vector<const Canvas*>& out) {
    if (!object.active_in_hierarchy())
        return;
    if (const Canvas* canvas = object.get_component<Canvas>()) {
        out.push_back(canvas);
        // The search stops here; canvases nested below are reached by collect_below as part of
        // this tree.
        return;
    }
    for (const GameObject* child : object.children())
        find_top_canvases(*child, out);
}

}  // namespace

void collect_shown_elements(Engine& engine, std::vector<ShownElement>& out) {
    out.clear();
    // Small and rebuilt each frame; a thread-local keeps its capacity between frames.
    thread_local std::vector<const Canvas*> canvases;
    canvases.clear();
    for (const GameObject* root : engine.world().roots())
        find_top_canvases(*root, canvases);
    // Must be stable to keep scene order among equals: sort orders 1, 0, 1 come out as the second
    // canvas, then the first, then the third.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order < b->sort_order;
    });
    for (const Canvas* canvas : canvases)
        if (canvas->is_drawn())
            collect_below(canvas->game_object(), out);
}

}  // namespace vexo::window::ui
