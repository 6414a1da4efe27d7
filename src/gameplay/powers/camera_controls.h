#pragma once

#include <cstdint>

#include "platform/engine/component.h"

namespace vexo {

class GameObject;
class ThirdPersonCamera;
class ThirdPersonController;

// Locks the hero's camera behind the hero after `DelayLock` seconds without look input,
// and hands the view back as soon as the player looks around again.
class CameraCustomControl : public Reflected<CameraCustomControl> {
  public:
    static void describe(TypeBuilder<CameraCustomControl>& t);

    Ref<ThirdPersonCamera> vCam;
    Ref<ThirdPersonController> Playercontrol;
    float DelayLock = 2;
    bool isTPSRobot = false;

    void late_update() override;

  private:
    bool look_input() const;
    void rotate_with_camera(bool on);
};

// Blinks the camera-shake object on and off, on phones with memory to spare.
class my_Camera_Shake : public Reflected<my_Camera_Shake> {
  public:
    static void describe(TypeBuilder<my_Camera_Shake>& t);

    bool shake = false;
    float timer = 0;
    Ref<GameObject> ShakeR;

    void on_enable() override;
    void on_disable() override;

    void Shake_Step();

  private:
    int32_t RAM = 0;
};

}  // namespace vexo
