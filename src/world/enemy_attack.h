#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// An enemy robot's fight: walks at the controller's current player until it is close,
// faces it, and fires copies of an Enemy_Bullet template while the player is in range.
class Enemy_Attack : public Reflected<Enemy_Attack> {
  public:
    static void describe(TypeBuilder<Enemy_Attack>& t);

    Ref<GameObject> Bullet;  // template carrying Enemy_Bullet and a Rigidbody
    Ref<GameObject> Muzzle;  // where shots start; the robot itself when empty
    float MoveSpeed = 3;
    float StopDistance = 8;
    float FireRange = 25;
    float FireInterval = 1.5f;
    float BulletSpeed = 20;
    float BulletLifetime = 3;

    void on_enable() override;
    void update() override;
    void Fire();

  private:
    float cooldown_ = 0;
};

}  // namespace vexo
