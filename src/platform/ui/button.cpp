/*
 * Turns clicks and pointer presses into runs of the button's binding lists. An accepted event goes
 * to the input observer, if there is one, and then to run_bindings. A click keeps no state, while
 * press and release share held_, which pairs an accepted press with one release.
 */
#include "platform/ui/button.h"

#include "platform/engine/engine.h"
#include "platform/ui/binding_calls.h"
#include "platform/ui/canvas.h"

namespace vexo {

void Button::describe(TypeBuilder<Button>& t) {
    t.name("Button")
        .field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .field("on_press", &Button::on_press)
        .field("on_release", &Button::on_release)
        .method("click", &Button::click)
        .method("pointer_down", &Button::pointer_down)
        .method("pointer_up", &Button::pointer_up)
        .method("set_interactable", &Button::set_interactable);
}

bool Button::takes_touches() const {
    return interactable && is_active_and_enabled() && !Canvas::hidden_above(game_object());
}

bool Button::click() {
    if (!takes_touches())
        return false;
    // Told before the bindings run: they may rename, move or destroy the button.
    const PlayerInput input(engine().input());
    if (input.observer())
        input.observer()->button_used(game_object(), ButtonUse::Click);
    run_bindings(on_click, *this, "on_click");
    return true;
}

bool Button::pointer_down() {
    if (held_ || !takes_touches())
        return false;
    const PlayerInput input(engine().input());
    if (input.observer())
        input.observer()->button_used(game_object(), ButtonUse::PointerDown);
    // Set before the bindings run, so a binding that disables the button still gets its release
    // through on_disable.
    held_ = true;
    run_bindings(on_press, *this, "on_press");
    return true;
}

bool Button::pointer_up() {
    // Only held_ is tested, not takes_touches(): a button disabled while held must still release.
    if (!held_)
        return false;
    const PlayerInput input(engine().input());
    if (input.observer())
        input.observer()->button_used(game_object(), ButtonUse::PointerUp);
    // Cleared first, so a binding that disables the button doesn't release it a second time.
    held_ = false;
    run_bindings(on_release, *this, "on_release");
    return true;
}

void Button::on_disable() {
    pointer_up();
}

}  // namespace vexo
