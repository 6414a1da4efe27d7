/*
 * Turns the box's size and centre into a world shape, and bounds its distance from the object's
 * origin.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

namespace vexo {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.name("BoxCollider").field("size", &BoxCollider::size);
}

Vec3 BoxCollider::half_extents(Vec3 s) const {
    return {std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f,
            std::fabs(size.z) * s.z * 0.5f};
}

void BoxCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    const Vec3 s = abs_scale(scale);
    out.set_box(scaled_center_world(pose, s), pose.rotation, half_extents(s));
}

float BoxCollider::reach(Vec3 scale) const {
    const Vec3 s = abs_scale(scale);
    // No corner lies farther, however the object turns: unit size centred 3 away gives about 3 +
    // 0.87.
    return scaled_center(s).length() + half_extents(s).length();
}

}  // namespace vexo
