#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// An idle watcher: after `Time_MaxT` seconds without a touch or a click it plays a
// rewarded ad worth 100 coins. A touch restarts the count; the count stops at the ad and
// when the object is disabled, and starts again at the next touch or after a reward.
class dnt_Touch_AD : public Reflected<dnt_Touch_AD> {
  public:
    static void describe(TypeBuilder<dnt_Touch_AD>& t);

    float Time_Mini = 0;  // not read
    float Time_Current = 0;
    float Time_MaxT = 15;
    int32_t coins = 0;
    Ref<GameObject> GO_Coin;

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

    void Get_Coins();
    void cc();
    void Counter();
    void waitAD_now();
    void gc_Off();
    void off_R() {}
    void Chk_Coins();  // the reward callback

  private:
    void task();
    void re_set();
    void show_rv();
    void gc_On();
};

}  // namespace vexo
