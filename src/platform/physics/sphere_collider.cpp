#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace vexo {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.name("SphereCollider").field("radius", &SphereCollider::radius);
}

void SphereCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    Vec3 s = abs_scale(scale);
    float r = std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
    out.set_sphere(scaled_center_world(pose, s), r);
}

float SphereCollider::reach(Vec3 scale) const {
    const Vec3 s = abs_scale(scale);
    return scaled_center(s).length() + std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
}

}  // namespace vexo
