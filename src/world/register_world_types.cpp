/*
 * Adds the world's component types to the global type registry in one pass, after the physics
 * types.
 */
#include "world/register_world_types.h"

#include "platform/physics/register_physics_types.h"
#include "world/coin.h"
#include "world/enemy.h"
#include "world/enemy_attack.h"
#include "world/enemy_spawner.h"
#include "world/lifetime.h"

namespace vexo {

void register_world_types() {
    // Registering twice is harmless, and the level's colliders must be nameable.
    register_physics_types();
    TypeRegistry& registry = TypeRegistry::global();
    registry.add<Enemy>();
    registry.add<Enemy_Bullet>();
    registry.add<Enem_Car>();
    registry.add<Deadbody>();
    registry.add<BuildingOn>();
    registry.add<RemoveTraffic>();
    registry.add<Events_Manager>();
    registry.add<ActionEvent>();
    registry.add<EnemiesSpawner>();
    registry.add<Enemy_Spawner>();
    registry.add<Coin>();
    registry.add<PickUp>();
    registry.add<Enemy_Attack>();
    // Timed_Destroy lives wholly in its header, which the weapons use without linking this
    // library; its registration still happens here, with the other world types.
    registry.add<Timed_Destroy>();
}

}  // namespace vexo
