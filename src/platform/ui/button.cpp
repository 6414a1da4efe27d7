#include "platform/ui/button.h"

#include "platform/ui/binding_calls.h"

namespace vexo {

void Button::describe(TypeBuilder<Button>& t) {
    t.name("Button")
        .field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .method("click", &Button::click)
        .method("set_interactable", &Button::set_interactable);
}

bool Button::click() {
    if (!interactable || !is_active_and_enabled())
        return false;
    run_bindings(on_click, *this, "on_click");
    return true;
}

}  // namespace vexo
