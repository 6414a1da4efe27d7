#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/player_type.h"
#include "platform/engine/component.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class GameObject;
class Image;
class Text;
class TrafficManager;

// The controller of the gameplay scene: level start and the opening cut-scene, the normal
// and the crane mode, the hero's forms and their changes, health, score, coins, the end of
// the level, pause, and the level analytics events. Split over three files: the level
// start and form core (game_manager.cpp), the form changes (game_manager_forms.cpp) and
// the outcome of the level (game_manager_outcome.cpp).
class Game_Manager : public Reflected<Game_Manager> {
  public:
    static void describe(TypeBuilder<Game_Manager>& t);

    static inline StaticRef<Game_Manager> instance;
    // The hero's power handler (my_Power_Handler::instance). Its library builds on this
    // one, so it registers itself here and the death step calls it by its listed name.
    static inline StaticRef<Component> power_handler;

    // ---- Scene data and state, in their declared order ----
    Ref<TrafficManager> TM;
    int32_t S_Counter = 0;
    int32_t Cval = 0;
    Ref<GameObject> Main_Player;
    bool is_Vxo = false, is_Car = false, is_Flying_Car = false, is_Tank = false, is_Dino = false,
         is_Helicopter = false;
    Ref<GameObject> Robot, Car, FlyingVehicle, Tank, Crane, Helicoper;
    bool Need_Stop = false;
    Ref<GameObject> R_Vexo, R_Vehicle, R_FlyingVehicle, R_Tank, R_Dino, R_Helicoper;
    float Time_in_out = 0;
    Ref<GameObject> IO_Pos_Rot;
    bool Chk_In_Out = false;
    Ref<GameObject> Car_buton, Crane_button, Robot_button, Lion_button;
    Ref<GameObject> Enemy_All, PickUPs, Pick_Coins;
    int32_t score = 0;
    int32_t coins = 0;
    Ref<GameObject> Robot_Camera, Lion_Camera, Car_Controlls, Drive_Camera, Robot_UI;
    Ref<GameObject> EnemyDestoryParticals, Robot_Canvas;
    Ref<GameObject> Car_Shoot, Tank_Shoot, crane_Shoot;
    Ref<GameObject> Car_to_Robot, Tank_to_Robot, Crane_to_robot;
    Ref<GameObject> Shoot_Sound, Shoot_Sound2, GamePlaySound, Coin_Sound;
    Ref<GameObject> CompleteCutScene, Health_Score_Coins, StartCutScene;
    Ref<Text> gp_coins;
    std::vector<Ref<GameObject>> Enemy;
    std::vector<Ref<GameObject>> playerspwnpoint;
    Ref<GameObject> Fail_Panal, Complete_Panal, Pause_Panal, Pickup_AD_Panal, Third_Cam;
    float HP = 0;
    std::vector<int32_t> RequireScore;
    Ref<Image> HealthFiller;
    PlayerType CurrentPlayer = PlayerType::Robot;
    std::vector<Ref<GameObject>> OFF, ON;
    Ref<Text> Score, Coins, Level_No, Require_Score;
    int32_t i = 0;

    // ---- Engine hooks ----
    void awake() override;
    void on_enable() override;
    void start() override;
    void fixed_update() override;
    void on_disable() override;

    // ---- Level start and form core ----
    void Start_CutScene_End();
    void SecondMode_Crane();
    void my_Player(int v);
    void GetRef();
    void chk();
    void ShootSound();
    void ShootSound2();
    void ShootSound2off();
    void ShootSound2off_Dely();
    void Shoot2Delay();
    void Jump_Buttons_on_off();
    void intr_off();
    void intr_on();
    void Btn_GP_Open_FireBase();
    void Btn_GP_Fail_FireBase();
    void Btn_GP_Compelete_FireBase();

    // ---- Form changes ----
    void Transform_to_Car();
    void Transform_car_to_Robot();
    void Transform_to_Tank();
    void Transform_Tank_to_Robot();
    void Transforn_Robot_to_Crane();
    void Transform_Crane_to_Robot();
    void Transform_to_Lion();
    void Transform_Lion_to_Robot();
    void Transform_R_2_Dino();
    void Transform_D_2_Robot();
    void TPm_RJ_true();
    void TPm_RJ_false();
    void SetPalyer(PlayerType ThisPlayer) { CurrentPlayer = ThisPlayer; }

    void mtm_Vexo2Vexo() {}
    void mtm_Vexo2Car();
    void mtm_Vexo2Car2FlyCar();
    void mtm_Vexo2Tank();
    void mtm_Vexo2Dino();
    void mtm_Car2Vexo();
    void mtm_Car2Car() {}
    void mtm_Car2FlyCar();
    void mtm_Car2Vexo2Tank();
    void mtm_Car2Vexo2Dino();
    void mtm_CarFly2Car2Vexo();
    void mtm_CarFly2Car();
    void mtm_CarFly2CarFly() {}
    void mtm_CarFly2Car2Vexo2Tank();
    void mtm_CarFly2Car2Vexo2Dino();
    void mtm_Tank2Vexo();
    void mtm_Tank2Vexo2Car();
    void mtm_Tank2Vexo2Car2CarFly();
    void mtm_Tank2Tank() {}
    void mtm_Tank2Vexo2Dino();
    void mtm_Dino2Vexo();
    void mtm_Dino2Vexo2Car();
    void mtm_Dino2Vexo2Car2CarFly();
    void mtm_Dino2Vexo2Tank();
    void mtm_Dino2Dino() {}

    // ---- Health, score, coins and the end of the level ----
    void ApplyDamageToPayer(float DamageValue);
    void PlayerHelath(float hp);
    void Score_Counter();
    void Add_Coins();
    void Comp_CutScene_Dely();
    void Complete_Panal_Dely();
    void Next_Level();
    void Restart();
    void Home_MainMenu();
    void Rate_us();
    void PausePanal();
    void Resume_Btn();
    void Enemy_Die();
    void Score_Incresed();

    // Read-only views for status lines and tests.
    int current_level() const { return CurrentLevel; }
    int current_mode() const { return currentmode; }
    float max_hp() const { return maxHp; }
    int coins_collected() const { return coins_collected_; }

  private:
    // Level start
    void chk_Level();
    void robot_ui_on();
    void ThirdCam_Robot();
    void chkPlayer_In_Out(bool xXx);
    void PR_Reset();
    int read_level() const;
    void send_level_event(const char* prefix, int level);
    void set_vehicle_camera(float distance, float height);
    void set_vehicle_camera(float distance, float height, float pitch);
    // Outcome
    void fail_panal_after_delay();
    void chK();
    void Chk_Enemy();

    float maxHp = 0;
    int32_t CurrentLevel = 0;
    int32_t currentmode = 0;
    int32_t v = 0;
    int32_t inout = 0;
    int32_t coins_collected_ = 0;  // coins picked up in this level, saved when disabled
};

// Activates or deactivates the object a reference names, if it still exists.
void set_active(const Ref<GameObject>& object, bool active);

}  // namespace vexo
