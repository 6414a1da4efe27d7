#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class GameObject;

// Twenty projectiles made once and fired one per button press from a fixed muzzle, so
// that firing creates nothing.
class ObjectPooling : public Reflected<ObjectPooling> {
  public:
    static void describe(TypeBuilder<ObjectPooling>& t);

    static constexpr int kPoolSize = 20;
    static inline StaticRef<ObjectPooling> instance;

    Ref<GameObject> Bullet;
    Ref<GameObject> Cube;
    std::vector<Ref<GameObject>> Pooling;
    Ref<GameObject> B_PR;

    void awake() override;
    void start() override;

    GameObject* Find_Pool_Obj() const;
    void Shooting_Btn();
};

// Drives a pooled projectile in flight and hands it back to the pool when it is done.
class Bullet_Travel : public Reflected<Bullet_Travel> {
  public:
    static void describe(TypeBuilder<Bullet_Travel>& t);

    static constexpr float kFlightTime = 0.7f;

    float speed = 0;

    void update() override;
    void on_collision_enter(const Contact& contact) override;
    void on_disable() override;
    void offthis();
};

}  // namespace vexo
