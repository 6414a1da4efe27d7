#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vexo {

class PhysicsWorld;

// How add_force and add_torque treat their argument.
enum class ForceMode {
    Force,           // newtons (newton metres): accumulated, applied over the next step
    Acceleration,    // m/s² (rad/s²) over the next step, whatever the mass
    Impulse,         // newton seconds: a change of momentum at the next step
    VelocityChange,  // m/s (rad/s): a change of velocity at the next step, whatever the mass
};

// Moves its object (and the colliders on it and below it) by velocity, gravity and
// forces, at every physics step, while enabled on an active object.
//
// Each step, semi-implicit Euler: velocity += (gravity + accumulated force / mass) * dt,
// then drag (velocity /= 1 + drag * dt), then position += velocity * dt; the same for
// the rotation with torques and angular drag. The centre of mass is the object's origin
// and the inertia is that of a solid ball of 1 m diameter with the body's mass
// (I = 0.1 * mass, the same about every axis), so a torque turns any body alike.
//
// A kinematic body ignores velocity, gravity and forces: it moves only when its object
// is moved or through move_position / move_rotation; contacts push dynamic bodies out
// of it, and it is never pushed.
class Rigidbody final : public Reflected<Rigidbody> {
  public:
    static void describe(TypeBuilder<Rigidbody>& t);

    float mass = 1;  // kg; values below 1e-4 count as 1e-4
    Vec3 velocity;   // m/s, world axes
    // Radians per second about each world axis (the direction is the spin axis, the
    // length the rate, right-handed).
    Vec3 angular_velocity;
    bool use_gravity = true;
    bool is_kinematic = false;
    float drag = 0;                // 1/s; negative values count as 0
    float angular_drag = 0.05f;    // 1/s
    bool freeze_rotation = false;  // no turning at all: torques and spin are dropped

    // Ignored while the body does not take part (disabled, or its object inactive).
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // As above with the vector in the body's own axes at the moment of the call.
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void set_velocity(Vec3 v) { velocity = v; }
    // The velocity in the body's own axes: z is the forward speed, x the sideways one.
    Vec3 local_velocity() const;

    // Places the body at the next step, instead of the move its velocity would make
    // there (for a dynamic body the velocity still changes by gravity and forces).
    void move_position(Vec3 position) {
        has_target_position_ = true;
        target_position_ = position;
    }
    void move_rotation(Quat rotation) {
        has_target_rotation_ = true;
        target_rotation_ = rotation.normalized();
    }

    Vec3 position() const;
    Quat rotation() const;
    float inertia() const;  // kg m², about any axis
    float effective_mass() const;
    bool is_dynamic() const { return !is_kinematic; }
    // The velocity that contacts see: `velocity` for a dynamic body; for a kinematic
    // one, how fast its object moved during the last step.
    Vec3 contact_velocity() const { return is_kinematic ? kinematic_velocity_ : velocity; }

    void on_enable() override;
    void on_disable() override;

  private:
    friend class PhysicsWorld;
    static constexpr uint32_t kUnregistered = 0xffffffffu;
    static constexpr float kMinMass = 1e-4f;

    // Forces, torques or a placement wait for the next step.
    bool has_pushes() const {
        return (pushed_ &&
                !(is_zero(force_) && is_zero(acceleration_) && is_zero(velocity_change_) &&
                  is_zero(torque_) && is_zero(angular_acceleration_) &&
                  is_zero(angular_velocity_change_))) ||
               has_target_position_ || has_target_rotation_;
    }
    void clear_accumulators() {
        if (pushed_) {  // the sums are all zero without (see pushed_): not written then
            force_ = acceleration_ = velocity_change_ = Vec3{};
            torque_ = angular_acceleration_ = angular_velocity_change_ = Vec3{};
        }
        has_target_position_ = has_target_rotation_ = pushed_ = false;
    }

    // What every step reads of every body comes first, next to the public fields; the
    // sums and targets that most steps leave alone come after it. A big world then reads
    // two or three cache lines of a body a step instead of five.
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = kUnregistered;
    // Set by every force and torque since the step: the sums below are all zero without.
    bool pushed_ = false;
    bool has_target_position_ = false;
    bool has_target_rotation_ = false;
    // Kinematic bodies: last_position_ holds where the last step left them.
    bool has_last_position_ = false;
    Vec3 force_;            // N, world
    Vec3 acceleration_;     // m/s²
    Vec3 velocity_change_;  // m/s
    Vec3 torque_;           // N m
    Vec3 angular_acceleration_;
    Vec3 angular_velocity_change_;
    Vec3 target_position_;
    Quat target_rotation_;
    Vec3 last_position_;
    Vec3 kinematic_velocity_;
};

// Moves an object through its body when it has one, so that contacts see the motion, and
// directly otherwise.
void move_object(GameObject& object, Rigidbody* body, Vec3 position);
void move_object(GameObject& object, Rigidbody* body, Vec3 position, Quat rotation);

}  // namespace vexo
