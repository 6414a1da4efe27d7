/*
 * Puts the weapon and projectile component types into the global type registry, with the physics
 * types registered first, so that one call covers both groups.
 */
#include "gameplay/weapons/register_weapon_types.h"

#include "gameplay/weapons/object_pooling.h"
#include "gameplay/weapons/p_bullet.h"
#include "gameplay/weapons/player_bullet.h"
#include "platform/physics/register_physics_types.h"
#include "world/lifetime.h"

namespace vexo {

void register_weapon_types() {
    register_physics_types();
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<ObjectPooling>();
    registry.add<Bullet_Travel>();
    registry.add<P_Bullet>();
    registry.add<Player_Bullet>();
    registry.add<Missile>();
    registry.add<Timed_Destroy>();
}

}  // namespace vexo
