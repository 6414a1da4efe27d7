/*
 * Drives a robot towards the player and lets it shoot. Each update takes the current player from
 * Game_Manager, turns and moves the robot on the ground plane, then counts down to the next shot.
 * Fire() relies on that turn having been made, since the bullet leaves along the robot's forward
 * direction.
 */
#include "world/enemy_attack.h"
#include <algorithm>

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "world/lifetime.h"

namespace vexo {

void Enemy_Attack::describe(TypeBuilder<Enemy_Attack>& t) {
    using A = Enemy_Attack;
    t.name("Enemy_Attack")
        .field("Bullet", &A::Bullet)
        .field("Muzzle", &A::Muzzle)
        .field("MoveSpeed", &A::MoveSpeed)
        .field("StopDistance", &A::StopDistance)
        .field("FireRange", &A::FireRange)
        .field("FireInterval", &A::FireInterval)
        .field("BulletSpeed", &A::BulletSpeed)
        .field("BulletLifetime", &A::BulletLifetime)
        .method("Fire", &A::Fire);
}

// A robot just brought back by a spawner waits a full interval before its first shot.
void Enemy_Attack::on_enable() {
    cooldown_ = FireInterval;
}

void Enemy_Attack::update() {
    Game_Manager* gm = Game_Manager::instance.get();
    GameObject* player = gm ? gm->Main_Player.get() : nullptr;
    // Returns before the countdown, so the wait for the next shot stands still while there is no
    // active player.
    if (!player || !player->active_in_hierarchy())
        return;
    GameObject& self = game_object();
    const float delta_time = engine().clock().delta_time();
    Vec3 to_player = player->position() - self.position();
    to_player.y = 0;  // robots walk on the ground, whatever flies above them
    const float distance = to_player.length();
    // Directly under or over the player there is no heading to divide out; the robot keeps its old
    // facing.
    if (distance > 1e-4f) {
        const Vec3 heading = to_player * (1.0f / distance);
        const Quat facing = Quat::look_rotation(heading);
        if (distance > StopDistance) {
            const float step = MoveSpeed * delta_time;
            // The step is cut so that the robot never passes the stop line: at distance 8.02 with
            // StopDistance 8, a step of 0.05 becomes 0.02.
            self.set_pose(self.position() + heading * std::min(step, distance - StopDistance),
                          facing);
        } else {
            self.set_rotation(facing);
        }
    }
    cooldown_ -= delta_time;
    // The cooldown also runs out of range, so a robot that has waited long enough fires on the
    // first frame in range. The distance is the level one from before this frame's move.
    if (distance <= FireRange && cooldown_ <= 0) {
        Fire();
        cooldown_ = FireInterval;
    }
}

void Enemy_Attack::Fire() {
    GameObject* bullet = Bullet.get();
    if (!bullet)
        return;
    GameObject& self = game_object();
    const GameObject& muzzle = Muzzle ? *Muzzle : self;
    GameObject& copy = engine().world().instantiate(*bullet, muzzle.position(), self.rotation());
    if (auto* body = copy.get_component<Rigidbody>())
        body->velocity = self.forward() * BulletSpeed;
    destroy_after(copy, BulletLifetime);
}

}  // namespace vexo
