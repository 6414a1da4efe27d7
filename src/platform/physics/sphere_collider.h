#pragma once

#include "platform/physics/collider.h"

namespace vexo {

// A ball; its radius grows with the largest axis of the object's scale.
class SphereCollider final : public Reflected<SphereCollider, Collider> {
  public:
    static void describe(TypeBuilder<SphereCollider>& t);

    float radius = 0.5f;

    void place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const override;
    float reach(Vec3 scale) const override;
    ShapeInputs shape_inputs() const override {
        return {center.x, center.y, center.z, radius, 0, 0, 0, 0};
    }

  private:
    // The radius for the object's scale made positive: the largest axis counts.
    float scaled_radius(Vec3 abs_scale) const;
};

}  // namespace vexo
