#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class GameObject;
class Image;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;

// The menu scene: main menu -> mode screen -> player screen (display robots that can be
// recoloured) -> level screen -> loading screen -> "GamePlay". Also keeps the coin labels
// current and sends the menu analytics events.
class Main_Menu_Handler : public Reflected<Main_Menu_Handler> {
  public:
    static void describe(TypeBuilder<Main_Menu_Handler>& t);

    static inline StaticRef<Main_Menu_Handler> instance;

    int32_t Player_no = 0;
    std::vector<Ref<GameObject>> Player_SelBtn;
    Ref<GameObject> Main_Menu, Mode_Selection, Player_Selection, Level_Selection;
    Ref<GameObject> Loading;
    std::vector<Ref<GameObject>> Robot;
    Ref<Image> Loading_fill;
    float wait_time = 10;
    int32_t my_coins = 0;
    std::vector<Ref<GameObject>> coins;
    // NOLINTBEGIN(bugprone-reserved-identifier): named as the scene data names them
    std::vector<Ref<SkinnedMeshRenderer>> _Robot, _Lion;
    std::vector<Ref<MeshRenderer>> _Car, _Jet, _Heli, _HeliGun, _Crane;
    // NOLINTEND(bugprone-reserved-identifier)
    std::vector<Ref<Material>> Robot_Material, Car_Material, Jet_material, Heli_material,
        HeliGun_Material, Crane_Material, Lion_Material;

    void awake() override;

    void chk();
    void MM_Play();
    void MS_Select();
    void Player_On();
    void PS_Select();
    void Player_Off();
    void LS_Select();
    void task();
    void GP_Loading();
    void next_Robot();
    void Previous_Robot();
    void off_tsk();
    void Color_Red();
    void Color_Blue();
    void Color_Green();
    void Color_Yellow();
    void Color_Default();
    void Privacy_Policy();
    void Rate_US_Link();
    void Exit_Game();
    void Btn_MM_Open_FireBase();
    void Btn_MS_Open_FireBase();
    void Btn_LS_Open_FireBase();

    // The colour indices of the material arrays.
    enum ColourIndex : int { kRed = 0, kBlue = 1, kGreen = 2, kYellow = 3, kDefault = 4 };
    void recolour(int k);

  private:
    void show_robot(int32_t index);
};

}  // namespace vexo
