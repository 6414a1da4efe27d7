#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace vexo {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.name("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    Vec3 s = abs_scale(scale);
    Vec3 axis = Vec3::up();
    float along = s.y, across = std::max(s.x, s.z);
    if (direction == 0) {
        axis = Vec3::right();
        along = s.x;
        across = std::max(s.y, s.z);
    } else if (direction == 2) {
        axis = Vec3::forward();
        along = s.z;
        across = std::max(s.x, s.y);
    }
    float r = std::fabs(radius) * across;
    float half_core = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    out.set_capsule(scaled_center_world(pose, s), pose.rotation * axis * half_core, r);
}

}  // namespace vexo
