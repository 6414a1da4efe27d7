#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

// Lets a button open or close a panel of the menu (the shop, a waiting panel).
class MenuPanel : public Reflected<MenuPanel> {
  public:
    static void describe(TypeBuilder<MenuPanel>& t);

    Ref<GameObject> Panel;

    void Show();
    void Hide();
};

}  // namespace vexo
