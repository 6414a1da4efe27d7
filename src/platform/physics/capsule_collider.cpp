/*
 * Builds a world capsule from the radius, height and axis, and bounds its distance from the
 * object's origin. Both results go through dimensions(), which expects a scale already made
 * positive, so they agree on the clamped core.
 */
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

// The capsule's axis in the object's axes, its radius and the half length of its core.
CapsuleCollider::Dimensions CapsuleCollider::dimensions(Vec3 s) const {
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
    // Radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5; the clamp keeps a short capsule's
    // core from going negative.
    float half_core = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    return {axis, r, half_core};
}

void CapsuleCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    const Vec3 s = abs_scale(scale);
    const Dimensions d = dimensions(s);
    out.set_capsule(scaled_center_world(pose, s), pose.rotation * d.axis * d.half_core, d.radius);
}

float CapsuleCollider::reach(Vec3 scale) const {
    const Vec3 s = abs_scale(scale);
    const Dimensions d = dimensions(s);
    // A cap's tip is half the core plus the radius from the centre.
    return scaled_center(s).length() + d.half_core + d.radius;
}

}  // namespace vexo
