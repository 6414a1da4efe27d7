#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// A panel that plays a rewarded ad by itself `tiMe` - 1.2 s after it opens unless Skip was
// pressed, doubles the coin balance when the reward is granted, and hands over to
// `next_Pnl` (on the reward, or `tiMe` s after opening). One try only.
class Reward_Double : public Reflected<Reward_Double> {
  public:
    static void describe(TypeBuilder<Reward_Double>& t);

    bool acTive = false;
    int32_t coins = 0;
    int32_t tiMe = 0;     // whole seconds
    Ref<GameObject> ADs;  // not read
    Ref<GameObject> tHis;
    Ref<GameObject> mbAD;
    Ref<GameObject> next_Pnl;

    void on_enable() override;
    void on_disable() override;

    void Get_Coins_Varek();
    void waitAD_now();
    void Btn_Skip();
    void off();
    void Chk_Coins();  // the reward callback

  private:
    void chk();
};

}  // namespace vexo
