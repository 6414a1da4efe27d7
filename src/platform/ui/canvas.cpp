/*
 * Answers visibility questions by walking from an object up through its parents, and releases held
 * buttons when a canvas goes off. shows() and hidden_above() look past the nearest canvas, so a
 * disabled outer canvas hides what sits under an enabled inner one.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"

namespace vexo {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.name("Canvas")
        .field("sort_order", &Canvas::sort_order)
        .method("set_enabled", &Canvas::set_enabled);
}

Canvas* Canvas::enclosing(const GameObject& object) {
    // The walk starts at the object itself, and a disabled canvas is returned too.
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* canvas = o->get_component<Canvas>())
            return canvas;
    return nullptr;
}

bool Canvas::shows(const Component& element) {
    if (!element.is_active_and_enabled())
        return false;
    bool under_canvas = false;
    for (const GameObject* o = &element.game_object(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (!c->type().is_a(Canvas::static_type()))
                continue;
            if (!c->is_active_and_enabled())
                return false;
            under_canvas = true;
        }
    }
    // False when no canvas was met, whereas hidden_above() is also false then: such a button isn't
    // shown but can take touches.
    return under_canvas;
}

bool Canvas::hidden_above(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->type().is_a(Canvas::static_type()) && !c->is_active_and_enabled())
                return true;
    return false;
}

void Canvas::on_disable() {
    // A list of the buttons first, as releasing one may change the tree below.
    std::vector<Component*>& buttons = buttons_scratch_;
    buttons.clear();
    game_object().collect_components_in_children(Button::static_type(), true, buttons);
    // pointer_up() does nothing on a button that isn't held, so the list needs no filtering.
    for (size_t i = 0; i < buttons.size(); ++i)
        static_cast<Button*>(buttons[i])->pointer_up();
}

}  // namespace vexo
