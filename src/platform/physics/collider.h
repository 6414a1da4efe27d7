#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/physics/pose.h"
#include "platform/physics/shape.h"

namespace vexo {

class PhysicsWorld;
class Rigidbody;

// The shape of a scene object for contacts, triggers and queries. It takes part while
// it is enabled and its object is active; then it is registered with the engine's
// PhysicsWorld. It moves with the nearest enabled Rigidbody on its object or a parent;
// without one it is static (it can still be moved, by moving its object).
//
// Sizes are in the object's own axes and scaled by the object's own scale (a negative
// scale counts as positive); a parent's scale is not applied, just as the engine does
// not apply it to the children's poses.
class Collider : public Reflected<Collider> {
  public:
    static void describe(TypeBuilder<Collider>& t);

    // A trigger reports entries but never pushes or is pushed.
    bool is_trigger = false;
    Vec3 center;  // offset from the object's origin, in its axes

    // The shape in the world for an object pose and scale; world_shape() for the current.
    // place() makes it in `out`, which every step does for every moving collider.
    virtual void place(const physics::Pose& pose, Vec3 scale, physics::Shape& out) const = 0;
    // How far from the object's origin the shape reaches at most, for an object scale:
    // a box around the origin this wide holds the shape however the object is turned.
    virtual float reach(Vec3 scale) const = 0;
    physics::Shape shape_at(const physics::Pose& pose, Vec3 scale) const {
        physics::Shape shape;
        place(pose, scale, shape);
        return shape;
    }
    // Everything of the collider's own that shape_at reads: a static collider whose
    // inputs and pose did not change since the last step keeps its shape of then.
    using ShapeInputs = std::array<float, 8>;
    virtual ShapeInputs shape_inputs() const = 0;
    physics::Shape world_shape() const;
    // The Rigidbody it moves with, nullptr when static.
    Rigidbody* attached_rigidbody() const;

    void on_enable() override;
    void on_disable() override;

  protected:
    static Vec3 abs_scale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
    Vec3 scaled_center(Vec3 scale) const {
        return {center.x * scale.x, center.y * scale.y, center.z * scale.z};
    }
    Vec3 scaled_center_world(const physics::Pose& pose, Vec3 scale) const {
        return pose.position + pose.rotation * scaled_center(scale);
    }

  private:
    friend class PhysicsWorld;
    static constexpr uint32_t kUnregistered = 0xffffffffu;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = kUnregistered;  // index in the world's list while registered
    uint32_t serial_ = 0;            // new on every registration: names the collider's pairs
    // Its entry in the world's grid of static colliders, valid while the generation is
    // the grid's.
    uint32_t static_generation_ = 0;
    uint32_t static_item_ = 0;
    // What the last step's shape was made from, while static.
    uint64_t shaped_pose_stamp_ = 0;
    uint64_t shaped_bodies_epoch_ = 0;
    ShapeInputs shaped_inputs_{};
};

}  // namespace vexo
