#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace vexo {

// The root of a UI tree. It is drawn while the component is enabled and its object is
// active; disabling it hides everything below it without deactivating those objects.
class Canvas : public Reflected<Canvas> {
  public:
    static void describe(TypeBuilder<Canvas>& t);

    // Canvases with a higher order are drawn over those with a lower one.
    int sort_order = 0;

    bool is_drawn() const { return is_active_and_enabled(); }

    // The nearest canvas on `object` or above it; nullptr when there is none.
    static Canvas* enclosing(const GameObject& object);
    // Whether a front-end should draw `element`: the element is active and enabled, it
    // sits under at least one canvas, and every canvas on the way up is drawn.
    static bool shows(const Component& element);
    // Whether a canvas on `object` or above it is switched off: what it would draw is
    // hidden and takes no touches.
    static bool hidden_above(const GameObject& object);

    // Lets go of the buttons held below it: hidden, they can no longer be released.
    void on_disable() override;

  private:
    std::vector<Component*> buttons_scratch_;  // on_disable's, kept between calls
};

}  // namespace vexo
