#pragma once

#include "platform/engine/game_object.h"

namespace vexo::physics {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// The object's world pose in one walk up its parents; the same values as
// GameObject::position() and rotation(), which each walk the chain again per level.
inline Pose world_pose(const GameObject& object) {
    const GameObject* parent = object.parent();
    if (!parent)
        return {object.local_position(), object.local_rotation()};
    Pose p = world_pose(*parent);
    return {p.position + p.rotation * object.local_position(),
            (p.rotation * object.local_rotation()).normalized()};
}

}  // namespace vexo::physics
