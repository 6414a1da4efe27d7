#pragma once

#include "platform/engine/component.h"

namespace vexo {

// A view into the scene from its object, looking along the object's forward axis. Of the
// cameras that are enabled on active objects, the one with the highest depth is shown
// (the first of equals in scene order), so a game switches views by activating objects.
class Camera : public Reflected<Camera> {
  public:
    static void describe(TypeBuilder<Camera>& t);

    float field_of_view = 60;  // degrees, vertical
    float near_plane = 0.3f;   // metres
    float far_plane = 1000;    // metres
    float depth = 0;

    bool is_shown() const { return is_active_and_enabled(); }
};

}  // namespace vexo
