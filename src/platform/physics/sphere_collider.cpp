/*
 * Turns a sphere's local centre and radius into a world shape and a bounding distance, both from
 * the scale made positive first.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace vexo {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.name("SphereCollider").field("radius", &SphereCollider::radius);
}

float SphereCollider::scaled_radius(Vec3 s) const {
    // A radius of -0.5 under scale (1, 2, 3) gives 1.5.
    return std::fabs(radius) * std::max(s.x, std::max(s.y, s.z));
}

void SphereCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    const Vec3 s = abs_scale(scale);
    out.set_sphere(scaled_center_world(pose, s), scaled_radius(s));
}

float SphereCollider::reach(Vec3 scale) const {
    const Vec3 s = abs_scale(scale);
    return scaled_center(s).length() + scaled_radius(s);
}

}  // namespace vexo
