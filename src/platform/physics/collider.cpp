/*
 * Ties a collider to its scene object: enabling enters it in the PhysicsWorld service and
 * disabling takes it out, while its shape and the body it follows are worked out afresh on each
 * call.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vexo {

void Collider::describe(TypeBuilder<Collider>& t) {
    t.name("Collider")
        .field("is_trigger", &Collider::is_trigger)
        .field("center", &Collider::center)
        .method("set_enabled", &Collider::set_enabled);
}

physics::Shape Collider::world_shape() const {
    const GameObject& object = game_object();
    return shape_at(physics::world_pose(object), object.local_scale());
}

Rigidbody* Collider::attached_rigidbody() const {
    // The collider's own object comes first, so the nearest body wins; a disabled one is passed
    // over and the search continues upwards.
    for (const GameObject* o = &game_object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (&c->type() == &Rigidbody::static_type() && c->is_active_and_enabled())
                return static_cast<Rigidbody*>(c.get());
    return nullptr;
}

void Collider::on_enable() {
    world_ = &engine().service<PhysicsWorld>();
    world_->add(*this);
}

void Collider::on_disable() {
    // Null until the first on_enable.
    if (world_)
        world_->remove(*this);
}

}  // namespace vexo
