#include "platform/physics/box_collider.h"

#include <cmath>

namespace vexo {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.name("BoxCollider").field("size", &BoxCollider::size);
}

void BoxCollider::place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const {
    Vec3 s = abs_scale(scale);
    Vec3 half(std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f,
              std::fabs(size.z) * s.z * 0.5f);
    out.set_box(scaled_center_world(pose, s), pose.rotation, half);
}

float BoxCollider::reach(Vec3 scale) const {
    const Vec3 s = abs_scale(scale);
    const Vec3 half(std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f,
                    std::fabs(size.z) * s.z * 0.5f);
    return scaled_center(s).length() + half.length();
}

}  // namespace vexo
