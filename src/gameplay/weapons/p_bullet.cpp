/*
 * Decides what a projectile's collision does, by the tag of the object it met. Enemies and traffic
 * vehicles are taken out of play and scored through the game manager; breakable objects burst
 * without a score. A projectile that also carries Bullet_Travel belongs to the pool and is
 * switched off after the hit, while one without it is destroyed.
 */
#include "gameplay/weapons/p_bullet.h"

#include <array>
#include <string_view>

#include "gameplay/game_manager.h"
#include "gameplay/weapons/object_pooling.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/packages/mesh_exploder.h"
#include "platform/physics/collider.h"

namespace vexo {

namespace {
// The controller's Enemy list in the order these names switch them off.
constexpr std::array<std::string_view, 4> kEnemyNames{"Red", "Blue", "Green", "Yellow"};

void score_kill() {
    if (Game_Manager* gm = Game_Manager::instance.get())
        gm->Score_Counter();
}
}  // namespace

void P_Bullet::describe(TypeBuilder<P_Bullet>& t) {
    t.name("P_Bullet")
        .field("Enemy_Destory_Particals", &P_Bullet::Enemy_Destory_Particals)
        .field("trafficMgr", &P_Bullet::trafficMgr);
}

void P_Bullet::awake() {
    instance = this;
}

void P_Bullet::start() {
    // A manager set in the scene wins over the game manager's.
    if (trafficMgr)
        return;
    if (Game_Manager* gm = Game_Manager::instance.get(); gm && gm->TM)
        trafficMgr = gm->TM;
}

void P_Bullet::on_collision_enter(const Contact& contact) {
    // A pooled projectile goes back to its pool once the hit is dealt with; destroying it
    // would leave the pool one short for the rest of the level.
    auto* pooled = get_component<Bullet_Travel>();
    // The hit methods below still read this object's position and rotation, so they count on
    // destroy not taking effect at once.
    if (!pooled)
        engine().world().destroy(game_object());
    if (GameObject* other = contact.other.get()) {
        if (other->compare_tag("Enemy"))
            hit_enemy(*other);
        if (other->compare_tag("Traffic"))
            hit_traffic(*other);
        if (other->compare_tag("Shatter"))
            hit_shatter(*other);
    }
    if (pooled)
        pooled->offthis();
}

void P_Bullet::hit_enemy(GameObject& enemy) {
    GameObject& self = game_object();
    if (GameObject* effect = Enemy_Destory_Particals.get()) {
        Vec3 at = self.position();
        at.y -= kEffectDrop;
        engine().world().instantiate(*effect, at, self.rotation());
    }
    if (Game_Manager* gm = Game_Manager::instance.get()) {
        // The position in kEnemyNames is the index into the Enemy list: "Green" switches off entry
        // 2. An unknown name or a list too short switches off nothing, yet the kill is still
        // scored.
        for (size_t n = 0; n < kEnemyNames.size(); ++n)
            if (enemy.name() == kEnemyNames[n] && n < gm->Enemy.size())
                set_active(gm->Enemy[n], false);
    }
    score_kill();
}

void P_Bullet::hit_traffic(GameObject& vehicle) {
    Vehicleunit = traffic::vehicle_of(vehicle);
    // The wreck is dropped while the vehicle still stands where it was hit, before it is hidden
    // and moved to its parent's place.
    if (Vehicleunit)
        traffic::drop_wreck(*Vehicleunit);
    name = &vehicle;
    if (Vehicleunit)
        traffic::remove(traffic::manager_of(*Vehicleunit), traffic::list_index(*Vehicleunit));
    vehicle.set_active(false);
    if (GameObject* holder = vehicle.parent()) {
        vehicle.set_position(holder->position());
        vehicle.set_rotation(holder->rotation());
    }
    // The traffic system takes a second request for the same vehicle.
    if (Vehicleunit)
        traffic::remove(trafficMgr.get(), traffic::list_index(*Vehicleunit));
    name = nullptr;
    Vehicleunit = nullptr;
    score_kill();
}

void P_Bullet::hit_shatter(GameObject& object) {
    MeshExploder::explode(object);
    // With its collider off, the burst object no longer stops later shots.
    if (auto* collider = object.get_component<Collider>())
        collider->set_enabled(false);
}

}  // namespace vexo
