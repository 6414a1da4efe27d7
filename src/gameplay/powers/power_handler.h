#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/static_ref.h"
#include "platform/physics/hit.h"
#include "platform/render/animator.h"

namespace vexo {

class GameObject;
class ThirdPersonCamera;
class ThirdPersonController;
class TrafficManager;
class TrafficVehicle;

// The hero's super powers: the power animations with their camera moves, the jump blast
// that destroys enemies and enemy cars in front of the hero, the cool-down cover, the
// speed boost and the effects the power animations switch on and off.
class my_Power_Handler : public Reflected<my_Power_Handler> {
  public:
    static void describe(TypeBuilder<my_Power_Handler>& t);

    static inline StaticRef<my_Power_Handler> instance;

    // ---- Scene data and state, in their declared order ----
    Ref<GameObject> Cube_D;
    Ref<TrafficManager> trafficMgr;
    bool Fast = false;
    Ref<GameObject> Camera;
    Ref<GameObject> Enemy_Destory_Particals;
    Ref<GameObject> Player;
    Ref<GameObject> Fast_Particals;
    Ref<GameObject> JumpParticals, JumpParticals1, JumpParticals2, JumpParticals3;
    Ref<GameObject> c_particals;
    Ref<GameObject> L_hand, R_hand;
    Ref<GameObject> Btn;
    Ref<ThirdPersonController> playerControl;
    float EffectRadius = 6;
    int32_t DamageLayer = 0;
    int32_t DamageCar = 0;

    // ---- Engine hooks ----
    void awake() override;
    void on_enable() override;

    // ---- Buttons and animation events ----
    void Fast_On();
    void Fast_Off();
    void SuperPower(int powerno);
    void SuperPower1(int PowerNo);
    void NewPower(int P_NO);
    void PowerEnd();
    void PowerEnd1();
    void deathanimation() {
        // Riding a vehicle, the robot is hidden and its animator can play nothing; asking
        // it would only warn during play.
        if (Animator* animator = aMi.get(); animator && animator->is_active_and_enabled())
            animator->play("Death");
    }
    void Jump_Particals();
    void Jump_Particals1();
    void Jump_Particals2();
    void TornadoCaller();
    void TornadoCallerOff();
    void roll_Camera_On();
    void roll_Camera_Off();
    void Robotuion();
    void Jump_Blast();
    void Clap_Particals();
    void hand_Par();

  private:
    // The blast's working lists, kept so that a blast allocates nothing once warm.
    std::vector<Hit> blast_hits_;
    std::vector<const GameObject*> blast_struck_;
    void on_CD();
    void off_CD();
    bool grounded() const;
    // The first state of the hero camera; nullptr when there is none.
    ThirdPersonCamera* camera() const;
    void set_field_of_view(float degrees);
    void set_height(float height);
    void start_power(int number, float field_of_view, float blast_delay);
    void set_root_motion(bool on);

    TrafficVehicle* Vehicleunit = nullptr;
    Ref<Animator> aMi;
};

}  // namespace vexo
