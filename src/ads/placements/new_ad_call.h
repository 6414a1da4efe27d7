#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class AdmobAdsManager;
class GameObject;
class Text;

// What new_AD_Call and new_AD_Call1 share: a panel that keeps coin labels current, shows
// and prepares the ads its flags name when it opens, and offers a reward for a rewarded
// ad through the two-try request with `Reward` as the waiting panel.
class AdPanel : public Component {
  public:
    std::vector<Ref<Text>> All_Coin;
    bool Bann = false, MRec = false, Inter = false;
    bool Rew_AD = false;  // not read
    bool Load_Ban = false, Load_Med_Rec = false, Load_Int = false, Load_Rew = false;
    Ref<GameObject> Reward;
    bool Game_Pannel = false;
    bool Shoot_Transform = false;

    void on_enable() override;

    void Get_Coins_Varek();
    void waitAD_now();
    void waitAD_Later();
    void tsk();
    void InT_Now();
    void MRec_Now();
    virtual void Chk_Coins() = 0;  // the reward callback

  protected:
    // Lists the shared fields and methods after the class's own first field.
    template <class T>
    static void describe_panel(TypeBuilder<T>& t);
    // The small banner at the top: the adaptive one or the plain one.
    virtual void show_small_banner_top(AdmobAdsManager& ads) = 0;
    void medium_banner_back_after_reward();

  private:
    void loAd(AdmobAdsManager& ads);
};

// The panel whose reward doubles the saved coin balance.
class new_AD_Call : public Reflected<new_AD_Call, AdPanel> {
  public:
    static void describe(TypeBuilder<new_AD_Call>& t);

    int32_t Coin = 0;

    void on_disable() override;
    void Chk_Coins() override;

  private:
    void show_small_banner_top(AdmobAdsManager& ads) override;
};

// The panel whose reward opens the next game mode.
class new_AD_Call1 : public Reflected<new_AD_Call1, AdPanel> {
  public:
    static void describe(TypeBuilder<new_AD_Call1>& t);

    int32_t Mode = 0;

    void on_disable() override;
    void Chk_Coins() override;

  private:
    void show_small_banner_top(AdmobAdsManager& ads) override;
};

template <class T>
void AdPanel::describe_panel(TypeBuilder<T>& t) {
    t.field("All_Coin", &AdPanel::All_Coin)
        .field("Bann", &AdPanel::Bann)
        .field("MRec", &AdPanel::MRec)
        .field("Inter", &AdPanel::Inter)
        .field("Rew_AD", &AdPanel::Rew_AD)
        .field("Load_Ban", &AdPanel::Load_Ban)
        .field("Load_Med_Rec", &AdPanel::Load_Med_Rec)
        .field("Load_Int", &AdPanel::Load_Int)
        .field("Load_Rew", &AdPanel::Load_Rew)
        .field("Reward", &AdPanel::Reward)
        .field("Game_Pannel", &AdPanel::Game_Pannel)
        .field("Shoot_Transform", &AdPanel::Shoot_Transform)
        .method("Get_Coins_Varek", &AdPanel::Get_Coins_Varek)
        .method("waitAD_now", &AdPanel::waitAD_now)
        .method("waitAD_Later", &AdPanel::waitAD_Later)
        .method("tsk", &AdPanel::tsk)
        .method("InT_Now", &AdPanel::InT_Now)
        .method("MRec_Now", &AdPanel::MRec_Now);
}

}  // namespace vexo
