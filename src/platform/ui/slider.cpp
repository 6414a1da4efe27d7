/*
 * Stores the clamped value and runs the bindings only when it really changed.
 */
#include "platform/ui/slider.h"

#include "platform/ui/binding_calls.h"

namespace vexo {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.name("Slider")
        .field("value", &Slider::value)
        .field("on_value_changed", &Slider::on_value_changed)
        .method("set_value", &Slider::set_value);
}

void Slider::set_value(float new_value) {
    // Clamped before comparing: at value 1, a call with 1.5 becomes 1 and returns without
    // notifying.
    const UnitInterval clamped = new_value;
    if (clamped.get() == value.get())
        return;
    value = clamped;
    if (notifying_)
        return;
    notifying_ = true;
    Ref<Slider> self(this);
    run_bindings(on_value_changed, *this, "on_value_changed");
    // A binding may have destroyed the slider, and its flag with it.
    if (Slider* alive = self.get())
        alive->notifying_ = false;
}

}  // namespace vexo
