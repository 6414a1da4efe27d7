/*
 * Adds the component types of the menus to the global registry, from the startup and loading
 * screens to the robot shop, the panels and the sound button. A new menu component needs its own
 * line here besides its describe function.
 */
#include "menus/register_menus_types.h"

#include "menus/main_menu_handler.h"
#include "menus/menu_panel.h"
#include "menus/robo_selection.h"
#include "menus/sound_toggle.h"
#include "menus/startup_screens.h"
#include "menus/unlocking.h"

namespace vexo {

void register_menus_types() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<StartUP>();
    types.add<Acc_URL>();
    types.add<ComRateUs>();
    types.add<Music_Click>();
    types.add<SceneOn>();
    types.add<Filler>();
    types.add<apk_aab>();
    types.add<myLevel>();
    types.add<Mode_Sel>();
    types.add<myLockSystem>();
    types.add<myLock_System>();
    types.add<Level_Locking>();
    types.add<NextLevel>();
    types.add<Main_Menu_Handler>();
    types.add<Robo_Selection>();
    types.add<MenuPanel>();
    types.add<Sound_Toggle>();
}

}  // namespace vexo
