#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace vexo {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.name("SphereCollider").field("radius", &SphereCollider::radius);
}

physics::Shape SphereCollider::shape_at(const physics::Pose& pose, Vec3 scale) const {
    Vec3 s = abs_scale(scale);
    float r = std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
    return physics::Shape::sphere(scaled_center_world(pose, s), r);
}

}  // namespace vexo
