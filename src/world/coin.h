#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// A collectable coin: the player running into it takes it for the level's count.
class Coin : public Reflected<Coin> {
  public:
    static void describe(TypeBuilder<Coin>& t);

    Ref<GameObject> Star_particals;

    void on_trigger_enter(const Contact& contact) override;
};

// Opens the controller's pickup offer and holds the game still until it is closed.
class PickUp : public Reflected<PickUp> {
  public:
    static void describe(TypeBuilder<PickUp>& t);

    void on_trigger_enter(const Contact& contact) override;
    void AD_Panal_Close();
};

}  // namespace vexo
