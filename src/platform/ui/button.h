#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/method_binding.h"

namespace vexo {

// A clickable button. A click runs `on_click` in order, but only while the button is
// interactable and active and enabled in the scene.
class Button : public Reflected<Button> {
  public:
    static void describe(TypeBuilder<Button>& t);

    bool interactable = true;
    std::vector<MethodBinding> on_click;

    // Returns whether the click went through (the bindings ran). Bindings that cannot
    // run are reported and skipped; a binding may deactivate or destroy the button and
    // the remaining ones still run.
    bool click();
    void set_interactable(bool value) { interactable = value; }
};

}  // namespace vexo
