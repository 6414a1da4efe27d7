/*
 * Gathers forces and torques on a body between physics steps, and signs the body in and out of the
 * physics world as it is enabled and disabled. Pushes land in a separate sum for each kind, so
 * several calls before one step add up, while the pose is read straight from the game object.
 * Disabling drops what is pending but leaves the public velocity as it was.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace vexo {

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.name("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("velocity", &Rigidbody::velocity)
        .field("angular_velocity", &Rigidbody::angular_velocity)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("freeze_rotation", &Rigidbody::freeze_rotation);
}

float Rigidbody::effective_mass() const {
    return std::max(mass, kMinMass);
}

// A solid ball has 2/5 * m * r², which is 0.1 * m for r = 0.5 m. The mass floor keeps the result
// above zero, so add_torque can divide by it.
float Rigidbody::inertia() const {
    return 0.1f * effective_mass();
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    if (!is_active_and_enabled())
        return;  // nothing would carry it to a step
    // clear_accumulators zeroes the sums only when this is set; without it the push would survive
    // the clearing.
    pushed_ = true;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            // Uses the mass at the moment of the call, so a later change of mass does not alter
            // it: 10 N s on 2 kg adds 5 m/s.
            velocity_change_ += force / effective_mass();
            break;
        case ForceMode::VelocityChange:
            velocity_change_ += force;
            break;
    }
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    if (!is_active_and_enabled())
        return;
    pushed_ = true;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angular_acceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angular_velocity_change_ += torque / inertia();
            break;
        case ForceMode::VelocityChange:
            angular_velocity_change_ += torque;
            break;
    }
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
    add_force(rotation() * force, mode);
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
    add_torque(rotation() * torque, mode);
}

// The conjugate undoes the rotation only while the quaternion has unit length.
Vec3 Rigidbody::local_velocity() const {
    return rotation().conjugate() * velocity;
}

Vec3 Rigidbody::position() const {
    return game_object().position();
}

Quat Rigidbody::rotation() const {
    return game_object().rotation();
}

void Rigidbody::on_enable() {
    world_ = &engine().service<PhysicsWorld>();
    world_->add(*this);
}

void Rigidbody::on_disable() {
    if (world_)
        world_->remove(*this);
    // Whatever was pushed on it while it took part is not kept for later.
    clear_accumulators();
    has_last_position_ = false;
    kinematic_velocity_ = Vec3{};
}

// With a body this only stores a target, so the object keeps reporting its old position until a
// step takes the target up.
void move_object(GameObject& object, Rigidbody* body, Vec3 position) {
    if (body)
        body->move_position(position);
    else
        object.set_position(position);
}

void move_object(GameObject& object, Rigidbody* body, Vec3 position, Quat rotation) {
    if (body) {
        body->move_position(position);
        body->move_rotation(rotation);
    } else {
        object.set_position(position);
        object.set_rotation(rotation);
    }
}

}  // namespace vexo
