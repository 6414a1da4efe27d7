/*
 * Declares the projectile component whose on_collision_enter passes a hit to one of three private
 * methods.
 */
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"
#include "world/traffic_link.h"

namespace vexo {

class GameObject;
class TrafficManager;

// What a player projectile's hit does to enemies, traffic and breakable objects.
class P_Bullet : public Reflected<P_Bullet> {
  public:
    static void describe(TypeBuilder<P_Bullet>& t);

    // The kill effect appears this far below the projectile: a hit at height 4 shows it at 2.5.
    static constexpr float kEffectDrop = 1.5f;
    static inline StaticRef<P_Bullet> instance;

    Ref<GameObject> Enemy_Destory_Particals;
    Ref<TrafficManager> trafficMgr;

    void awake() override;
    void start() override;
    void on_collision_enter(const Contact& contact) override;

  private:
    void hit_enemy(GameObject& enemy);
    void hit_traffic(GameObject& vehicle);
    void hit_shatter(GameObject& object);

    // Set only while hit_traffic runs, and null again when it returns.
    traffic::Vehicle* Vehicleunit = nullptr;
    Ref<GameObject> name;
};

}  // namespace vexo
