/*
 * Declares the shop component, with its scene settings and button handlers public and its display
 * helpers private. The handlers share the model index r_no and the balance copy in coin, so a
 * change to either has to be followed by a refresh of what is shown.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;
class Text;

// The robot shop: browse models, buy locked ones with the shop's own balance
// ("TotalCoins"), choose one ("CurrentRobo"), and double the balance for a rewarded video.
class Robo_Selection : public Reflected<Robo_Selection> {
  public:
    static void describe(TypeBuilder<Robo_Selection>& t);

    // A copy of the saved balance, loaded when the shop is enabled; a value set in scene data is
    // overwritten then.
    int32_t coin = 0;
    std::vector<Ref<GameObject>> Cars_Model;
    // Matched to Cars_Model by index.
    std::vector<int32_t> prices;
    Ref<GameObject> CarsBuy;
    bool Get_2x = false;
    Ref<GameObject> Get2X_T;
    Ref<GameObject> Selectbtn;
    Ref<GameObject> LockImage;
    Ref<GameObject> LowCashText;
    Ref<Text> cash;
    Ref<Text> CashRequired;
    Ref<GameObject> Firework;
    Ref<GameObject> Reward;
    // The wait before the first video try, then the longer one before the last.
    float min_TimeR = 1;
    float TimeR = 8;

    void on_enable() override;
    void start() override;

    void NextModleBtn();
    void PreviousModleBtn();
    void CarCheck();
    void ChangeRoboTextures();
    void buy_Cars();
    void Cars_Selected();
    void Try_This_Now();
    void Get_Coins();
    void waitAD_now();
    void waitAD();
    void FW_on();
    void FW_off();
    void textoff();
    void Chk_Coins();

    int32_t shown_model() const { return r_no; }

  private:
    void Btn_Buy(bool show);
    void show_model(int32_t index);
    void show_cash();
    void ask_for_video();
    int32_t price_of(int32_t model) const;

    int32_t r_no = 0;
};

}  // namespace vexo
