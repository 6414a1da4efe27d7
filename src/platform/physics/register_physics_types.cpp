/*
 * Hands the rigid body and collider component types to the global type registry one by one, so a
 * new physics component needs its own add call here.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vexo {

void register_physics_types() {
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<Rigidbody>();
    registry.add<Collider>();
    registry.add<SphereCollider>();
    registry.add<BoxCollider>();
    registry.add<CapsuleCollider>();
}

}  // namespace vexo
