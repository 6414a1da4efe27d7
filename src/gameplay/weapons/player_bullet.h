/*
 * Declares two weapon components that keep their templates, spawn points and tuning values in
 * public fields. In the first, check and check2 store the two fire flags separately, so either can
 * be changed without touching the other.
 */
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// A held-trigger weapon: while a fire flag is on, one copy per tick from its muzzle.
class Player_Bullet : public Reflected<Player_Bullet> {
  public:
    static void describe(TypeBuilder<Player_Bullet>& t);

    bool active = false;
    bool Act = false;
    float delaY = 0.2f;
    Ref<GameObject> bulletTemplate, BulletTemplate2;
    Ref<GameObject> Power_Fly_Sound;
    Ref<GameObject> bulletSpawnPoint, bulletSpawnPoint2;
    float bulletSpeed = 4;
    float bulletLifetime = 3;
    bool chk = false;
    Ref<GameObject> InV_Vxo;

    void on_enable() override;
    void on_disable() override;

    // Stores the flag and nothing more, so repeating a value has no effect and no shot is made
    // inside the call.
    void check(bool xxx) { active = xxx; }
    void check2(bool xx) { Act = xx; }
    void PowerFly_Sound();
    void Fire_Tick();

  private:
    void Shoot();
    void shoot_2();
    GameObject* fire(const Ref<GameObject>& bullet, const Ref<GameObject>& muzzle);

    Ref<GameObject> myBullet_A, myBullet_B;
};

// A one-shot launcher.
class Missile : public Reflected<Missile> {
  public:
    static void describe(TypeBuilder<Missile>& t);

    Ref<GameObject> missile;
    Ref<GameObject> missilespawnpoint;
    // Speed and lifetime both start at zero, so a launcher that needs other values must be given
    // them after construction.
    float missilespeed = 0;
    float missileLifetime = 0;

    void P_Missile();
};

}  // namespace vexo
