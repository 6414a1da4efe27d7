/*
 * Lists the camera's view settings for scene data, along with set_enabled, which it inherits, as a
 * callable method.
 */
#include "platform/render/camera.h"

namespace vexo {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.name("Camera")
        .field("field_of_view", &Camera::field_of_view)
        .field("near_plane", &Camera::near_plane)
        .field("far_plane", &Camera::far_plane)
        .field("depth", &Camera::depth)
        .method("set_enabled", &Camera::set_enabled);
}

}  // namespace vexo
