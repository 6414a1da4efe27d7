#pragma once

#include "platform/engine/game_object.h"

namespace vexo::physics {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// The object's world pose, as GameObject::position() and rotation() give it (from the
// object's cache, made again only after a pose on the way up changed).
inline Pose world_pose(const GameObject& object) {
    return {object.position(), object.rotation()};
}

}  // namespace vexo::physics
