/*
 * Fires the player's bullets on a repeating timer and missiles on request. Enabling Player_Bullet
 * starts Fire_Tick, which shoots from each muzzle whose flag is set and then schedules itself
 * again until the component is disabled. Both components copy a template at a muzzle, send it
 * along their own object's forward direction and give it a limited lifetime.
 */
#include "gameplay/weapons/player_bullet.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/audio_source.h"
#include "world/lifetime.h"

namespace vexo {

void Player_Bullet::describe(TypeBuilder<Player_Bullet>& t) {
    using P = Player_Bullet;
    t.name("Player_Bullet")
        .field("active", &P::active)
        .field("Act", &P::Act)
        .field("delaY", &P::delaY)
        .field("bulletTemplate", &P::bulletTemplate)
        .field("BulletTemplate2", &P::BulletTemplate2)
        .field("Power_Fly_Sound", &P::Power_Fly_Sound)
        .field("bulletSpawnPoint", &P::bulletSpawnPoint)
        .field("bulletSpawnPoint2", &P::bulletSpawnPoint2)
        .field("bulletSpeed", &P::bulletSpeed)
        .field("bulletLifetime", &P::bulletLifetime)
        .field("chk", &P::chk)
        .field("InV_Vxo", &P::InV_Vxo)
        .method("check", &P::check)
        .method("check2", &P::check2)
        .method("PowerFly_Sound", &P::PowerFly_Sound)
        .method("Fire_Tick", &P::Fire_Tick);
}

void Player_Bullet::on_enable() {
    // Only this flag is cleared; if Act is still set, the second muzzle fires at once on enable.
    active = false;
    Fire_Tick();
}

void Player_Bullet::on_disable() {
    // Drops the pending tick. Otherwise enabling again would start a second chain beside the old
    // one and double the rate of fire.
    cancel_invoke();
}

// The flags are read once per tick, so with a delaY of 0.5 a flag that is set may wait up to half
// a second for its first shot.
void Player_Bullet::Fire_Tick() {
    if (active)
        Shoot();
    if (Act)
        shoot_2();
    // A zero interval would tick without end inside one frame's run of due calls.
    invoke("Fire_Tick", delaY > 0 ? delaY : engine().clock().fixed_delta_time());
}

void Player_Bullet::Shoot() {
    myBullet_A = fire(bulletTemplate, bulletSpawnPoint);
}

void Player_Bullet::shoot_2() {
    myBullet_B = fire(BulletTemplate2, bulletSpawnPoint2);
}

GameObject* Player_Bullet::fire(const Ref<GameObject>& bullet, const Ref<GameObject>& muzzle) {
    if (!bullet || !muzzle)
        return nullptr;
    // This turns only the bullet's body; its flight direction comes from this object's forward
    // either way.
    const Quat rotation = (chk && InV_Vxo) ? InV_Vxo->rotation() : Quat{};
    GameObject& copy = engine().world().instantiate(*bullet, muzzle->position(), rotation);
    if (auto* body = copy.get_component<Rigidbody>())
        body->velocity = game_object().forward() * bulletSpeed;
    destroy_after(copy, bulletLifetime);
    return &copy;
}

void Player_Bullet::PowerFly_Sound() {
    if (Power_Fly_Sound)
        if (auto* sound = Power_Fly_Sound->get_component<AudioSource>())
            sound->play();
}

void Missile::describe(TypeBuilder<Missile>& t) {
    t.name("Missile")
        .field("missile", &Missile::missile)
        .field("missilespawnpoint", &Missile::missilespawnpoint)
        .field("missilespeed", &Missile::missilespeed)
        .field("missileLifetime", &Missile::missileLifetime)
        .method("P_Missile", &Missile::P_Missile);
}

void Missile::P_Missile() {
    if (!missile || !missilespawnpoint)
        return;
    // The missile faces the way its spawn point does but flies along this object's forward, so the
    // two have to be lined up for it to fly nose first.
    GameObject& copy = engine().world().instantiate(*missile, missilespawnpoint->position(),
                                                    missilespawnpoint->rotation());
    if (auto* body = copy.get_component<Rigidbody>())
        body->velocity = game_object().forward() * missilespeed;
    destroy_after(copy, missileLifetime);
}

}  // namespace vexo
