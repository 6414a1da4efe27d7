#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class Game_Manager;
class GameObject;

// The road offer: watch and skip buttons, the two-try reward request (`min_TimeR`, then
// `TimeR`) with `Reward` as the waiting panel, and on reward the change of the player of
// `manager` into the offered form.
class RoadAddmanager : public Reflected<RoadAddmanager> {
  public:
    static void describe(TypeBuilder<RoadAddmanager>& t);

    Ref<Game_Manager> manager;
    bool vexo = false, car = false, flyC = false, tank = false, dino = false;
    Ref<GameObject> AD_Wala_Pannel;
    std::vector<Ref<GameObject>> All_transform;
    float min_TimeR = 1;
    float TimeR = 8;
    Ref<GameObject> Reward;

    void on_enable() override;
    void on_disable() override;

    void AD_Watching();
    void AD_Skip();
    void Get_Coins();
    void waitAD_now();
    void waitAD();
    void off_pannel();
    void Chk_Coins();  // the reward callback

  private:
    void change_player_into(int offered);
};

}  // namespace vexo
