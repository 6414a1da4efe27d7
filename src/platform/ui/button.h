#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/method_binding.h"

namespace vexo {

// A clickable button. A click runs `on_click` in order, but only while the button is
// interactable and active and enabled in the scene.
//
// A button can also be held: the pointer going down on it runs `on_press` (under the
// same conditions as a click) and the pointer coming up runs `on_release`, so a fire
// button can hold a weapon's trigger. A release always follows a press that went
// through, whatever happened to the button since: a held button that is disabled or
// deactivated is released then, so that nothing stays held by a finger that is gone.
// Holding and clicking are separate events; a front-end that sees a tap sends all
// three.
class Button : public Reflected<Button> {
  public:
    static void describe(TypeBuilder<Button>& t);

    bool interactable = true;
    std::vector<MethodBinding> on_click;
    std::vector<MethodBinding> on_press;
    std::vector<MethodBinding> on_release;

    // Returns whether the click went through (the bindings ran). Bindings that cannot
    // run are reported and skipped; a binding may deactivate or destroy the button and
    // the remaining ones still run.
    bool click();
    void set_interactable(bool value) { interactable = value; }

    // Pointer down: false (and nothing runs) when the button cannot be used or is held.
    bool pointer_down();
    // Pointer up: false (and nothing runs) when the button is not held.
    bool pointer_up();
    bool held() const { return held_; }
    // Interactable, active and enabled, and under no switched-off canvas.
    bool takes_touches() const;

    void on_disable() override;

  private:
    bool held_ = false;
};

}  // namespace vexo
