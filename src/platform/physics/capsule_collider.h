#pragma once

#include "platform/physics/collider.h"

namespace vexo {

// A cylinder with half-sphere caps along one of the object's axes. `height` is the
// whole length, caps included; a height below twice the radius makes it a ball.
// `direction` names the axis: 0 x, 1 y (the default; any other value counts as y), 2 z.
// The height scales with that axis, the radius with the larger of the other two.
class CapsuleCollider final : public Reflected<CapsuleCollider, Collider> {
  public:
    static void describe(TypeBuilder<CapsuleCollider>& t);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const override;
    float reach(Vec3 scale) const override;
    ShapeInputs shape_inputs() const override {
        return {center.x, center.y, center.z, radius, height, float(direction), 0, 0};
    }

  private:
    struct Dimensions {
        Vec3 axis;
        float radius;
        float half_core;
    };
    Dimensions dimensions(Vec3 abs_scale) const;
};

}  // namespace vexo
