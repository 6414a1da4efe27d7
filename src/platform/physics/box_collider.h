#pragma once

#include "platform/physics/collider.h"

namespace vexo {

// A box along the object's axes (so it turns with the object), scaled per axis.
class BoxCollider final : public Reflected<BoxCollider, Collider> {
  public:
    static void describe(TypeBuilder<BoxCollider>& t);

    Vec3 size = Vec3::one();  // full edge lengths

    void place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const override;
    float reach(Vec3 scale) const override;
    ShapeInputs shape_inputs() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0};
    }

  private:
    // Half the edge lengths, for the object's scale made positive.
    Vec3 half_extents(Vec3 abs_scale) const;
};

}  // namespace vexo
