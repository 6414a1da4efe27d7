#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// A button that plays a rewarded ad and, once the reward is granted, hides `AD_Button`.
// `This` is the offer panel: it is closed when an ad starts or after the second try.
class ButtonAD : public Reflected<ButtonAD> {
  public:
    static void describe(TypeBuilder<ButtonAD>& t);

    Ref<GameObject> This;
    Ref<GameObject> AD_Button;

    void Get_Coins_Varek();
    void waitAD_now();
    void waitAD_Later();
    void Chk_Coins();  // the reward callback
};

// The offer to skip the opening cut-scene of a level for a rewarded ad.
class skipreward : public Reflected<skipreward> {
  public:
    static void describe(TypeBuilder<skipreward>& t);

    Ref<GameObject> This;

    void Get_Coins_Varek();
    void waitAD_now();
    void waitAD_Later();
    void Chk_Coins();  // the reward callback
};

}  // namespace vexo
