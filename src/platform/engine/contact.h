#pragma once

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;
class Component;

// What a contact or trigger hook learns about the other side. Delivered after the physics
// step that found it, so a hook may deactivate or destroy either object.
struct Contact {
    Ref<GameObject> other;
    Ref<Component> other_collider;
    Vec3 point;
    Vec3 normal;
    Vec3 relative_velocity;
};

}  // namespace vexo
