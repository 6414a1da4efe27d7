#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// A timed ad break between two panels: an interstitial at 2 s, the medium banner at 3 s,
// and at `tIme` s the next panel. Without network, or once "Shop" is set, it passes
// straight to the next panel.
class Load_Reward : public Reflected<Load_Reward> {
  public:
    static void describe(TypeBuilder<Load_Reward>& t);

    float tIme = 6;
    Ref<GameObject> This_P, Next_P;
    bool AD = false;          // the medium banner is this panel's to hide
    Ref<GameObject> AD_wala;  // not read

    void on_enable() override;
    void on_disable() override;

    void task1();
    void task2();
    void chk();

  private:
    void skip();
};

}  // namespace vexo
