/*
 * Runs the menu screens by switching whole objects on and off, one handler per button, and ends by
 * loading the gameplay scene. The player screen browses the Robot array through Player_no: the
 * next and previous handlers hide the old entry and pass a wrapped index to show_robot, which also
 * picks the select button. The colour handlers all go through recolour, which acts on the robots
 * that are active rather than on Player_no. Separately, awake starts chk, which keeps requeuing
 * itself to refresh the coin labels.
 */
#include "menus/main_menu_handler.h"

#include <fmt/format.h>

#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/menu_support.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
constexpr const char* kGamePlayScene = "GamePlay";
// Handed to invoke by LS_Select, so this is how long the loading screen stays up before task loads
// the scene.
constexpr float kLoadingDelay = 5.98f;
// Only indices 0, 1 and 2 light a select button; show_robot leaves them all off for a higher
// index, even if Player_SelBtn is longer.
constexpr int32_t kRobotsWithSelectButton = 3;

// Replaces only the first material of one renderer and leaves its further slots alone. A short
// array, an index out of range or an empty reference makes the call do nothing, so a partly filled
// scene keeps its old look.
template <class R>
void give_material(const std::vector<Ref<R>>& renderers, size_t renderer,
                   const std::vector<Ref<Material>>& materials, int k) {
    if (renderer >= renderers.size() || k < 0 || size_t(k) >= materials.size())
        return;
    R* target = renderers[renderer].get();
    if (!target)
        return;
    // Without any material there is no slot 0 to assign to, so the first one has to be appended.
    if (target->materials.empty())
        target->materials.push_back(materials[size_t(k)]);
    else
        target->materials[0] = materials[size_t(k)];
}

// A missing entry or an empty reference counts as not active, so recolour simply skips that robot.
bool is_active(const std::vector<Ref<GameObject>>& objects, size_t index) {
    if (index >= objects.size())
        return false;
    GameObject* o = objects[index].get();
    return o && o->active_in_hierarchy();
}
}  // namespace

void Main_Menu_Handler::describe(TypeBuilder<Main_Menu_Handler>& t) {
    using M = Main_Menu_Handler;
    // chk and task are also named in invoke calls in this class, so keep these strings and those
    // calls the same.
    t.name("Main_Menu_Handler")
        .field("Player_no", &M::Player_no)
        .field("Player_SelBtn", &M::Player_SelBtn)
        .field("Main_Menu", &M::Main_Menu)
        .field("Mode_Selection", &M::Mode_Selection)
        .field("Player_Selection", &M::Player_Selection)
        .field("Level_Selection", &M::Level_Selection)
        .field("Loading", &M::Loading)
        .field("Robot", &M::Robot)
        .field("Loading_fill", &M::Loading_fill)
        .field("wait_time", &M::wait_time)
        .field("my_coins", &M::my_coins)
        .field("coins", &M::coins)
        .field("_Robot", &M::_Robot)
        .field("_Lion", &M::_Lion)
        .field("_Car", &M::_Car)
        .field("_Jet", &M::_Jet)
        .field("_Heli", &M::_Heli)
        .field("_HeliGun", &M::_HeliGun)
        .field("_Crane", &M::_Crane)
        .field("Robot_Material", &M::Robot_Material)
        .field("Car_Material", &M::Car_Material)
        .field("Jet_material", &M::Jet_material)
        .field("Heli_material", &M::Heli_material)
        .field("HeliGun_Material", &M::HeliGun_Material)
        .field("Crane_Material", &M::Crane_Material)
        .field("Lion_Material", &M::Lion_Material)
        .method("chk", &M::chk)
        .method("MM_Play", &M::MM_Play)
        .method("MS_Select", &M::MS_Select)
        .method("Player_On", &M::Player_On)
        .method("PS_Select", &M::PS_Select)
        .method("Player_Off", &M::Player_Off)
        .method("LS_Select", &M::LS_Select)
        .method("task", &M::task)
        .method("GP_Loading", &M::GP_Loading)
        .method("next_Robot", &M::next_Robot)
        .method("Previous_Robot", &M::Previous_Robot)
        .method("off_tsk", &M::off_tsk)
        .method("Color_Red", &M::Color_Red)
        .method("Color_Blue", &M::Color_Blue)
        .method("Color_Green", &M::Color_Green)
        .method("Color_Yellow", &M::Color_Yellow)
        .method("Color_Default", &M::Color_Default)
        .method("Privacy_Policy", &M::Privacy_Policy)
        .method("Rate_US_Link", &M::Rate_US_Link)
        .method("Exit_Game", &M::Exit_Game)
        .method("Btn_MM_Open_FireBase", &M::Btn_MM_Open_FireBase)
        .method("Btn_MS_Open_FireBase", &M::Btn_MS_Open_FireBase)
        .method("Btn_LS_Open_FireBase", &M::Btn_LS_Open_FireBase);
}

// The instance is published before anything else runs. The call to chk both fills the labels at
// once and starts their repeating refresh.
void Main_Menu_Handler::awake() {
    instance = this;
    chk();
    Btn_MM_Open_FireBase();
    set_active(Main_Menu, true);
}

// Copies the saved balance to every label, then queues itself again with a delay of 1. A balance
// changed elsewhere therefore reaches the labels at the next round without anyone notifying the
// menu.
void Main_Menu_Handler::chk() {
    my_coins = keys::tt_coin.read(engine().store());
    const std::string label = fmt::format("$ {}", my_coins);
    for (const auto& holder : coins)
        if (GameObject* o = holder.get())
            if (Text* text = o->get_component_in_children<Text>(true))
                text->set_text(label);
    // One refresh chain only, however often a button also asks for a refresh.
    if (!is_invoking("chk"))
        invoke("chk", 1);
}

void Main_Menu_Handler::MM_Play() {
    Btn_MS_Open_FireBase();
    set_active(Mode_Selection, true);
    set_active(Main_Menu, false);
}

void Main_Menu_Handler::MS_Select() {
    Btn_LS_Open_FireBase();
    set_active(Player_Selection, true);
    set_active(Mode_Selection, false);
    Player_On();
}

void Main_Menu_Handler::Player_On() {
    if (!Robot.empty())
        set_active(Robot[0], true);
}

void Main_Menu_Handler::PS_Select() {
    set_active(Level_Selection, true);
    set_active(Player_Selection, false);
    Player_Off();
}

// Hides every robot, not just the one at Player_no, so nothing stays on show behind the level
// screen whichever robot was browsed to.
void Main_Menu_Handler::Player_Off() {
    for (const auto& robot : Robot)
        set_active(robot, false);
}

// The scene load hangs on this timer alone; the fill bar advanced by GP_Loading plays no part in
// it.
void Main_Menu_Handler::LS_Select() {
    set_active(Loading, true);
    invoke("task", kLoadingDelay);
}

void Main_Menu_Handler::task() {
    engine().scenes().load(kGamePlayScene);
}

// Advances the bar by one step per call, so it has to be called repeatedly. wait_time is a fill
// rate, not a duration: at 10 and a frame of 0.016 each call adds 0.16, and the seventh call
// passes 0.99.
void Main_Menu_Handler::GP_Loading() {
    Image* bar = Loading_fill.get();
    if (!bar)
        return;
    if (bar->fill_amount < 0.99f)
        bar->set_fill_amount(bar->fill_amount + wait_time * engine().clock().delta_time());
    // Tested after the step, so the call that fills the bar also asks for the scene.
    if (bar->fill_amount >= 0.99f)
        engine().scenes().load(kGamePlayScene);
}

// The index must be valid for Robot, as it is used unchecked; both callers return early on an
// empty array and wrap the index first. The previous robot is not hidden here, so callers do that
// before calling.
void Main_Menu_Handler::show_robot(int32_t index) {
    Player_no = index;
    set_active(Robot[size_t(Player_no)], true);
    // All select buttons go off first, so that at most the new robot's button is lit.
    off_tsk();
    if (Player_no < kRobotsWithSelectButton && size_t(Player_no) < Player_SelBtn.size())
        set_active(Player_SelBtn[size_t(Player_no)], true);
}

// Steps forward and wraps to the start. With three robots and Player_no at 2, last is 2 and next
// is 3, so robot 0 is shown.
void Main_Menu_Handler::next_Robot() {
    if (Robot.empty())
        return;
    const int32_t last = int32_t(Robot.size()) - 1;
    // Player_no is a public field that scene data can set, so it may lie outside the array; then
    // there is nothing to hide.
    if (Player_no >= 0 && Player_no <= last)
        set_active(Robot[size_t(Player_no)], false);
    const int32_t next = Player_no + 1;
    show_robot(next > last || next < 0 ? 0 : next);
}

// Steps back and wraps to the end. With three robots, 0 gives -1 and shows robot 2; a stray
// Player_no of 7 gives 6, which is past the end and also shows robot 2.
void Main_Menu_Handler::Previous_Robot() {
    if (Robot.empty())
        return;
    const int32_t last = int32_t(Robot.size()) - 1;
    if (Player_no >= 0 && Player_no <= last)
        set_active(Robot[size_t(Player_no)], false);
    const int32_t previous = Player_no - 1;
    show_robot(previous < 0 || previous > last ? last : previous);
}

void Main_Menu_Handler::off_tsk() {
    for (const auto& button : Player_SelBtn)
        set_active(button, false);
}

// Gives the parts of each active robot the material at index k of their own arrays. _Robot is
// indexed by robot, but the part arrays count only the robots that have such a part. A material
// array too short for k leaves its part unchanged.
void Main_Menu_Handler::recolour(int k) {
    if (is_active(Robot, 0)) {
        give_material(_Robot, 0, Robot_Material, k);
        give_material(_Car, 0, Car_Material, k);
        give_material(_Crane, 0, Crane_Material, k);
    }
    if (is_active(Robot, 1)) {
        give_material(_Robot, 1, Robot_Material, k);
        give_material(_Jet, 0, Jet_material, k);
        give_material(_Heli, 0, Heli_material, k);
        give_material(_HeliGun, 0, HeliGun_Material, k);
    }
    if (is_active(Robot, 2)) {
        give_material(_Robot, 2, Robot_Material, k);
        // Index 1 although this is robot 2: the crane at index 0 belongs to robot 0, and robot 1
        // has none.
        give_material(_Crane, 1, Crane_Material, k);
        give_material(_Lion, 0, Lion_Material, k);
    }
}

void Main_Menu_Handler::Color_Red() {
    recolour(kRed);
}
void Main_Menu_Handler::Color_Blue() {
    recolour(kBlue);
}
void Main_Menu_Handler::Color_Green() {
    recolour(kGreen);
}
void Main_Menu_Handler::Color_Yellow() {
    recolour(kYellow);
}
void Main_Menu_Handler::Color_Default() {
    recolour(kDefault);
}

void Main_Menu_Handler::Privacy_Policy() {
    menus::open_web_address(engine(), engine().settings().get("privacy_policy.Studio_Birch"));
}

void Main_Menu_Handler::Rate_US_Link() {
    // No rating page is configured for the menu; an empty address is refused, not opened.
    menus::open_web_address(engine(), std::string());
}

void Main_Menu_Handler::Exit_Game() {
    engine().device().quit();
}

void Main_Menu_Handler::Btn_MM_Open_FireBase() {
    menus::send_menu_event(engine(), "MM_open");
}
void Main_Menu_Handler::Btn_MS_Open_FireBase() {
    menus::send_menu_event(engine(), "MS_open");
}
void Main_Menu_Handler::Btn_LS_Open_FireBase() {
    menus::send_menu_event(engine(), "LS_open");
}

}  // namespace vexo
