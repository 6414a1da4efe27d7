#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/method_binding.h"
#include "platform/engine/ref.h"
#include "world/traffic_link.h"

namespace vexo {

class GameObject;
class Rigidbody;
class TrafficManager;

// An enemy robot of a spawner pool. Killing it only deactivates it, so that the spawner
// can bring the same object back.
class Enemy : public Reflected<Enemy> {
  public:
    static void describe(TypeBuilder<Enemy>& t);

    Ref<GameObject> TargetCanvas;
    Ref<GameObject> Enemy_Destory_Particals;

    void on_collision_enter(const Contact& contact) override;
    // Kills reached by the super powers: they place the shared effect themselves.
    void Enemy_Destory();
};

// An enemy projectile: gone on its first contact, one point of damage if that was the player.
class Enemy_Bullet : public Reflected<Enemy_Bullet> {
  public:
    static void describe(TypeBuilder<Enemy_Bullet>& t);
    void on_collision_enter(const Contact& contact) override;
};

// A traffic car that counts as an enemy: a player contact wrecks it and parks it.
class Enem_Car : public Reflected<Enem_Car> {
  public:
    static void describe(TypeBuilder<Enem_Car>& t);

    Ref<TrafficManager> trafficMgr;

    void start() override;
    void on_collision_enter(const Contact& contact) override;
    void Car_off();

  private:
    Ref<GameObject> name;
    traffic::Vehicle* Vehicleunit = nullptr;
};

// A wreck or piece of debris: pushed and spun once, then gone after DestroyTime.
class Deadbody : public Reflected<Deadbody> {
  public:
    static void describe(TypeBuilder<Deadbody>& t);

    float DestroyTime = 10;
    bool AddRandomForce = true;
    bool AddRandomTouque = true;
    Vec3 Direction{0.1f, 1.0f, 0.15f};
    float RandomMinForce = 50, RandomMaxForce = 100;
    float MinTorque = 50, MaxTorque = 100;

    void start() override;
    void DestroySelf();

  private:
    Ref<Rigidbody> _rigidbody;
};

// A destructible building that returns DelayOn seconds after each deactivation.
class BuildingOn : public Reflected<BuildingOn> {
  public:
    static void describe(TypeBuilder<BuildingOn>& t);

    float DelayOn = 10;

    void on_disable() override;

  private:
    void OnBuilding();
};

// A trigger zone of a traffic vehicle: traffic entering it takes that vehicle out.
class RemoveTraffic : public Reflected<RemoveTraffic> {
  public:
    static void describe(TypeBuilder<RemoveTraffic>& t);

    Ref<TrafficVehicle> vehicleUnit;

    void awake() override;
    void on_trigger_enter(const Contact& contact) override;
};

class Events_Manager : public Reflected<Events_Manager> {
  public:
    static void describe(TypeBuilder<Events_Manager>& t);

    Ref<GameObject> Ground;
    std::vector<MethodBinding> ON;

    void start() override;
    void onobject();
};

// Relays an animation event to scene calls when its text matches.
class ActionEvent : public Reflected<ActionEvent> {
  public:
    static void describe(TypeBuilder<ActionEvent>& t);

    std::string EventString;
    std::vector<MethodBinding> AnimEvent;

    void Action(const std::string& a);
};

}  // namespace vexo
