#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/method_binding.h"
#include "platform/ui/unit_interval.h"

namespace vexo {

// A 0..1 slider (music volume, sensitivity). `value` is a UnitInterval, so any write
// clamps. Only set_value notifies `on_value_changed`: writes of the raw field (scene
// data, copies) set up state and must not fire game logic.
class Slider : public Reflected<Slider> {
  public:
    static void describe(TypeBuilder<Slider>& t);

    UnitInterval value;
    std::vector<MethodBinding> on_value_changed;

    // Runs the bindings when the clamped value differs from the current one. A binding
    // that sets this slider again changes the value without notifying a second time.
    void set_value(float new_value);

  private:
    bool notifying_ = false;
};

}  // namespace vexo
