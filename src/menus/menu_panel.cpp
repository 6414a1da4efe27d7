/*
 * Shows or hides the one object held in Panel, and registers both actions by name so they can be
 * bound from scene data.
 */
#include "menus/menu_panel.h"

#include "gameplay/game_manager.h"
#include "platform/engine/game_object.h"

namespace vexo {

void MenuPanel::describe(TypeBuilder<MenuPanel>& t) {
    t.name("MenuPanel")
        .field("Panel", &MenuPanel::Panel)
        .method("Show", &MenuPanel::Show)
        .method("Hide", &MenuPanel::Hide);
}

void MenuPanel::Show() {
    set_active(Panel, true);
}
void MenuPanel::Hide() {
    set_active(Panel, false);
}

}  // namespace vexo
