/*
 * Sets up a level and keeps track of the hero's current form. on_enable resets the score and loads
 * the coins; start then either shows the opening scene or goes straight to Start_CutScene_End,
 * which picks the normal or the crane set-up from the stored mode. Both set-ups go through
 * my_Player, the one place here that switches Main_Player and the form flags together. Delayed
 * steps are started by name through invoke, so they rely on the names registered in describe.
 */
#include "gameplay/game_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/mediation/analytics_switch.h"
#include "gameplay/saved_keys.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/packages/traffic_manager.h"
#include "platform/packages/vehicle_follow_camera.h"
#include "platform/render/animator.h"
#include "platform/render/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
// Levels count from zero, so this is the twentieth, shown to the player as 20. read_level clamps
// to it: a stored 20 becomes 19 and a stored -1 becomes 0.
constexpr int kLastLevel = 19;

// An empty reference gives a null source, so callers need only one test before they play or pause.
AudioSource* audio_of(const Ref<GameObject>& object) {
    return object ? object->get_component<AudioSource>() : nullptr;
}
}  // namespace

// Does nothing for an empty reference, which lets the set-up code below switch long lists of
// objects without checking each link.
void set_active(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->set_active(active);
}

void Game_Manager::describe(TypeBuilder<Game_Manager>& t) {
    using G = Game_Manager;
    // These strings are the names by which fields and methods are looked up, and invoke calls such
    // as "PR_Reset" use them too. Renaming a member in C++ must leave its string alone, or change
    // each use of that string with it. Some names differ only in case, such as score and Score or
    // chk and chK, and are separate entries.
    t.name("Game_Manager")
        .field("TM", &G::TM)
        .field("S_Counter", &G::S_Counter)
        .field("Cval", &G::Cval)
        .field("Main_Player", &G::Main_Player)
        .field("is_Vxo", &G::is_Vxo)
        .field("is_Car", &G::is_Car)
        .field("is_Flying_Car", &G::is_Flying_Car)
        .field("is_Tank", &G::is_Tank)
        .field("is_Dino", &G::is_Dino)
        .field("is_Helicopter", &G::is_Helicopter)
        .field("Robot", &G::Robot)
        .field("Car", &G::Car)
        .field("FlyingVehicle", &G::FlyingVehicle)
        .field("Tank", &G::Tank)
        .field("Crane", &G::Crane)
        .field("Helicoper", &G::Helicoper)
        .field("Need_Stop", &G::Need_Stop)
        .field("R_Vexo", &G::R_Vexo)
        .field("R_Vehicle", &G::R_Vehicle)
        .field("R_FlyingVehicle", &G::R_FlyingVehicle)
        .field("R_Tank", &G::R_Tank)
        .field("R_Dino", &G::R_Dino)
        .field("R_Helicoper", &G::R_Helicoper)
        .field("Time_in_out", &G::Time_in_out)
        .field("IO_Pos_Rot", &G::IO_Pos_Rot)
        .field("Chk_In_Out", &G::Chk_In_Out)
        .field("Car_buton", &G::Car_buton)
        .field("Crane_button", &G::Crane_button)
        .field("Robot_button", &G::Robot_button)
        .field("Lion_button", &G::Lion_button)
        .field("Enemy_All", &G::Enemy_All)
        .field("PickUPs", &G::PickUPs)
        .field("Pick_Coins", &G::Pick_Coins)
        .field("score", &G::score)
        .field("coins", &G::coins)
        .field("Robot_Camera", &G::Robot_Camera)
        .field("Lion_Camera", &G::Lion_Camera)
        .field("Car_Controlls", &G::Car_Controlls)
        .field("Drive_Camera", &G::Drive_Camera)
        .field("Robot_UI", &G::Robot_UI)
        .field("EnemyDestoryParticals", &G::EnemyDestoryParticals)
        .field("Robot_Canvas", &G::Robot_Canvas)
        .field("Car_Shoot", &G::Car_Shoot)
        .field("Tank_Shoot", &G::Tank_Shoot)
        .field("crane_Shoot", &G::crane_Shoot)
        .field("Car_to_Robot", &G::Car_to_Robot)
        .field("Tank_to_Robot", &G::Tank_to_Robot)
        .field("Crane_to_robot", &G::Crane_to_robot)
        .field("Shoot_Sound", &G::Shoot_Sound)
        .field("Shoot_Sound2", &G::Shoot_Sound2)
        .field("GamePlaySound", &G::GamePlaySound)
        .field("Coin_Sound", &G::Coin_Sound)
        .field("CompleteCutScene", &G::CompleteCutScene)
        .field("Health_Score_Coins", &G::Health_Score_Coins)
        .field("StartCutScene", &G::StartCutScene)
        .field("gp_coins", &G::gp_coins)
        .field("Enemy", &G::Enemy)
        .field("playerspwnpoint", &G::playerspwnpoint)
        .field("Fail_Panal", &G::Fail_Panal)
        .field("Complete_Panal", &G::Complete_Panal)
        .field("Pause_Panal", &G::Pause_Panal)
        .field("Pickup_AD_Panal", &G::Pickup_AD_Panal)
        .field("Third_Cam", &G::Third_Cam)
        .field("HP", &G::HP)
        .field("RequireScore", &G::RequireScore)
        .field("HealthFiller", &G::HealthFiller)
        .field("CurrentPlayer", &G::CurrentPlayer)
        .field("OFF", &G::OFF)
        .field("ON", &G::ON)
        .field("Score", &G::Score)
        .field("Coins", &G::Coins)
        .field("Level_No", &G::Level_No)
        .field("Require_Score", &G::Require_Score)
        .field("i", &G::i)
        // Level start and form core
        .method("Start_CutScene_End", &G::Start_CutScene_End)
        .method("SecondMode_Crane", &G::SecondMode_Crane)
        .method("my_Player", &G::my_Player)
        .method("GetRef", &G::GetRef)
        .method("chk", &G::chk)
        .method("ShootSound", &G::ShootSound)
        .method("ShootSound2", &G::ShootSound2)
        .method("ShootSound2off", &G::ShootSound2off)
        .method("ShootSound2off_Dely", &G::ShootSound2off_Dely)
        .method("Shoot2Delay", &G::Shoot2Delay)
        .method("Jump_Buttons_on_off", &G::Jump_Buttons_on_off)
        .method("intr_off", &G::intr_off)
        .method("intr_on", &G::intr_on)
        .method("Btn_GP_Open_FireBase", &G::Btn_GP_Open_FireBase)
        .method("Btn_GP_Fail_FireBase", &G::Btn_GP_Fail_FireBase)
        .method("Btn_GP_Compelete_FireBase", &G::Btn_GP_Compelete_FireBase)
        .method("robot_ui_on", &G::robot_ui_on)
        .method("ThirdCam_Robot", &G::ThirdCam_Robot)
        .method("PR_Reset", &G::PR_Reset)
        // Form changes
        .method("Transform_to_Car", &G::Transform_to_Car)
        .method("Transform_car_to_Robot", &G::Transform_car_to_Robot)
        .method("Transform_to_Tank", &G::Transform_to_Tank)
        .method("Transform_Tank_to_Robot", &G::Transform_Tank_to_Robot)
        .method("Transforn_Robot_to_Crane", &G::Transforn_Robot_to_Crane)
        .method("Transform_Crane_to_Robot", &G::Transform_Crane_to_Robot)
        .method("Transform_to_Lion", &G::Transform_to_Lion)
        .method("Transform_Lion_to_Robot", &G::Transform_Lion_to_Robot)
        .method("Transform_R_2_Dino", &G::Transform_R_2_Dino)
        .method("Transform_D_2_Robot", &G::Transform_D_2_Robot)
        .method("TPm_RJ_true", &G::TPm_RJ_true)
        .method("TPm_RJ_false", &G::TPm_RJ_false)
        .method("SetPalyer", &G::SetPalyer)
        .method("mtm_Vexo2Vexo", &G::mtm_Vexo2Vexo)
        .method("mtm_Vexo2Car", &G::mtm_Vexo2Car)
        .method("mtm_Vexo2Car2FlyCar", &G::mtm_Vexo2Car2FlyCar)
        .method("mtm_Vexo2Tank", &G::mtm_Vexo2Tank)
        .method("mtm_Vexo2Dino", &G::mtm_Vexo2Dino)
        .method("mtm_Car2Vexo", &G::mtm_Car2Vexo)
        .method("mtm_Car2Car", &G::mtm_Car2Car)
        .method("mtm_Car2FlyCar", &G::mtm_Car2FlyCar)
        .method("mtm_Car2Vexo2Tank", &G::mtm_Car2Vexo2Tank)
        .method("mtm_Car2Vexo2Dino", &G::mtm_Car2Vexo2Dino)
        .method("mtm_CarFly2Car2Vexo", &G::mtm_CarFly2Car2Vexo)
        .method("mtm_CarFly2Car", &G::mtm_CarFly2Car)
        .method("mtm_CarFly2CarFly", &G::mtm_CarFly2CarFly)
        .method("mtm_CarFly2Car2Vexo2Tank", &G::mtm_CarFly2Car2Vexo2Tank)
        .method("mtm_CarFly2Car2Vexo2Dino", &G::mtm_CarFly2Car2Vexo2Dino)
        .method("mtm_Tank2Vexo", &G::mtm_Tank2Vexo)
        .method("mtm_Tank2Vexo2Car", &G::mtm_Tank2Vexo2Car)
        .method("mtm_Tank2Vexo2Car2CarFly", &G::mtm_Tank2Vexo2Car2CarFly)
        .method("mtm_Tank2Tank", &G::mtm_Tank2Tank)
        .method("mtm_Tank2Vexo2Dino", &G::mtm_Tank2Vexo2Dino)
        .method("mtm_Dino2Vexo", &G::mtm_Dino2Vexo)
        .method("mtm_Dino2Vexo2Car", &G::mtm_Dino2Vexo2Car)
        .method("mtm_Dino2Vexo2Car2CarFly", &G::mtm_Dino2Vexo2Car2CarFly)
        .method("mtm_Dino2Vexo2Tank", &G::mtm_Dino2Vexo2Tank)
        .method("mtm_Dino2Dino", &G::mtm_Dino2Dino)
        // Health, score, coins and the end of the level
        .method("ApplyDamageToPayer", &G::ApplyDamageToPayer)
        .method("PlayerHelath", &G::PlayerHelath)
        .method("Score_Counter", &G::Score_Counter)
        .method("Add_Coins", &G::Add_Coins)
        .method("Comp_CutScene_Dely", &G::Comp_CutScene_Dely)
        .method("Complete_Panal_Dely", &G::Complete_Panal_Dely)
        .method("Next_Level", &G::Next_Level)
        .method("Restart", &G::Restart)
        .method("Home_MainMenu", &G::Home_MainMenu)
        .method("Rate_us", &G::Rate_us)
        .method("PausePanal", &G::PausePanal)
        .method("Resume_Btn", &G::Resume_Btn)
        .method("Enemy_Die", &G::Enemy_Die)
        .method("Score_Incresed", &G::Score_Incresed)
        .method("fail_panal_after_delay", &G::fail_panal_after_delay)
        .method("chK", &G::chK)
        .method("Chk_Enemy", &G::Chk_Enemy);
}

// ---- Engine hooks -------------------------------------------------------------------------

void Game_Manager::awake() {
    // Code outside the scene, such as status_text, reaches the level through this pointer.
    instance = this;
    // The robot rides in each vehicle form in turn: room for it there from the start,
    // so that the first change of form in play takes nothing from the heap.
    for (auto* form : {&Car, &FlyingVehicle, &Tank, &Crane, &Helicoper})
        if (GameObject* vehicle = form->get())
            vehicle->reserve_children(vehicle->child_count() + 1);
}

void Game_Manager::on_enable() {
    KeyValueStore& store = engine().store();
    Cval = 0;
    // CurrentLevel is not set until the level starts, so the event sent here takes its number from
    // the store.
    Btn_GP_Open_FireBase();
    // The stored score is cleared before it is read back, so the store and the member both begin
    // the level at zero.
    keys::Score.write(store, 0);
    score = keys::Score.read(store);
    coins = keys::tt_coin.read(store);
    if (Coins)
        Coins->set_text(fmt::format("$ {}", coins));
    // Whatever HP holds at this moment becomes the maximum, so it must be at its full value before
    // the object is enabled.
    maxHp = HP;
}

void Game_Manager::start() {
    // The opening scene belongs to level 0 only; any other stored value goes directly into play.
    if (keys::level_No.read(engine().store()) != 0) {
        Start_CutScene_End();
        return;
    }
    set_active(StartCutScene, true);
    // Everything hidden here is shown again by the normal path of Start_CutScene_End. An object
    // added to this list needs a matching line there, or it stays hidden after the opening scene.
    for (auto* object :
         {&Third_Cam, &Robot, &Robot_UI, &Health_Score_Coins, &Enemy_All, &PickUPs, &Pick_Coins})
        set_active(*object, false);
}

void Game_Manager::fixed_update() {
    chk();
}

// ---- Level start ---------------------------------------------------------------------------

int Game_Manager::read_level() const {
    // "level_No" 20 means every level is done; such a start, or a value a save editor left
    // out of range, replays the nearest real level rather than reading past the tables.
    return std::clamp(keys::level_No.read(engine().store()), 0, kLastLevel);
}

// Begins play, either from start or once the opening scene is over. The mode is tested before
// anything is shown, because the crane mode has its own set of visible objects; each mode other
// than 1 takes the normal path.
void Game_Manager::Start_CutScene_End() {
    currentmode = keys::Mod_no.read(engine().store());
    if (currentmode == 1) {
        SecondMode_Crane();
        return;
    }
    set_active(StartCutScene, false);
    set_active(Health_Score_Coins, true);
    set_active(Third_Cam, true);
    robot_ui_on();
    set_active(Robot, true);
    set_active(Enemy_All, true);
    set_active(PickUPs, true);
    set_active(Pick_Coins, true);
    // Form 0 is the robot. The call also detaches it from any parent, before chk_Level places it.
    my_Player(0);
    // This must come before the level texts and chk_Level, which all use CurrentLevel as their
    // number or index.
    CurrentLevel = read_level();
    if (Level_No)
        Level_No->set_text(fmt::format("{}", CurrentLevel + 1));
    set_active(GamePlaySound, true);
    chk_Level();
    // The level is clamped to 0 to 19, but the table may be shorter; the text is then left as it
    // is.
    if (Require_Score && size_t(CurrentLevel) < RequireScore.size())
        Require_Score->set_text(fmt::format("{}", RequireScore[size_t(CurrentLevel)]));
    invoke("GetRef", 0.2f);
}

// The start of a level in crane mode. The robot and its camera and canvas are hidden, and the
// crane is driven with the vehicle controls and camera. chk_Level is not called, so this path does
// not use the level's spawn point.
void Game_Manager::SecondMode_Crane() {
    TrafficManager::tracked_player = Crane.get();
    for (auto* object : {&Robot, &Third_Cam, &Robot_Canvas, &StartCutScene, &PickUPs})
        set_active(*object, false);
    set_active(Car_Controlls, true);
    set_active(Crane, true);
    // Form 4 makes Crane the Main_Player, sets is_Dino and hides R_Dino. It also puts the hidden
    // robot under the crane, so that it travels along.
    my_Player(4);
    for (auto* object : {&Drive_Camera, &crane_Shoot, &Pick_Coins, &Enemy_All, &Health_Score_Coins})
        set_active(*object, true);
    CurrentLevel = read_level();
    if (Require_Score && size_t(CurrentLevel) < RequireScore.size())
        Require_Score->set_text(fmt::format("{}", RequireScore[size_t(CurrentLevel)]));
    if (Level_No)
        Level_No->set_text(fmt::format("{}", CurrentLevel + 1));
    // Distance 8, height 3.5 and pitch 12, for the crane.
    set_vehicle_camera(8, 3.5f, 12);
}

// Moves the robot to the spawn point of the current level. A level beyond the table, an empty
// entry or a missing robot leaves the position unchanged.
void Game_Manager::chk_Level() {
    if (CurrentLevel < 0 || size_t(CurrentLevel) >= playerspwnpoint.size() || !Robot)
        return;
    GameObject* point = playerspwnpoint[size_t(CurrentLevel)].get();
    if (!point)
        return;
    Robot->set_position(point->position());
    Robot->set_rotation(point->rotation());
}

void Game_Manager::robot_ui_on() {
    set_active(Robot_UI, true);
}

void Game_Manager::ThirdCam_Robot() {
    set_active(Third_Cam, true);
}

// Makes one form the hero: 0 robot, 1 car, 2 flying vehicle, 3 tank, 4 crane, 5 helicopter. Form
// 3, for example, sets Main_Player to Tank, hides R_Tank and sets is_Tank. The object of the
// previous form is not hidden here, so a caller that changes form has to do that itself.
void Game_Manager::my_Player(int form) {
    // Cleared together first, so that at most one flag is true afterwards.
    is_Vxo = is_Car = is_Flying_Car = is_Tank = is_Dino = is_Helicopter = false;
    for (auto* entry : {&R_Dino, &R_FlyingVehicle, &R_Vexo, &R_Tank, &R_Vehicle})
        set_active(*entry, true);
    struct Form {
        Ref<GameObject> Game_Manager::*object;
        Ref<GameObject> Game_Manager::*selector;
        bool Game_Manager::*flag;
    };
    // The row number is the form number, so rows must not be reordered. Member pointers let one
    // row name the object, the selector and the flag of a form, whichever manager it is applied
    // to.
    static constexpr Form kForms[] = {
        {&Game_Manager::Robot, &Game_Manager::R_Vexo, &Game_Manager::is_Vxo},
        {&Game_Manager::Car, &Game_Manager::R_Vehicle, &Game_Manager::is_Car},
        {&Game_Manager::FlyingVehicle, &Game_Manager::R_FlyingVehicle,
         &Game_Manager::is_Flying_Car},
        {&Game_Manager::Tank, &Game_Manager::R_Tank, &Game_Manager::is_Tank},
        {&Game_Manager::Crane, &Game_Manager::R_Dino, &Game_Manager::is_Dino},
        {&Game_Manager::Helicoper, &Game_Manager::R_Helicoper, &Game_Manager::is_Helicopter},
    };
    // A number outside the table keeps the previous Main_Player, which is still shown below, but
    // leaves every form flag false.
    if (form >= 0 && form < 6) {
        const Form& f = kForms[form];
        Main_Player = this->*f.object;
        set_active(this->*f.selector, false);
        this->*f.flag = true;
        // Must follow the change of Main_Player, because the robot is attached to the new one.
        chkPlayer_In_Out(form != 0);
    }
    set_active(Main_Player, true);
}

// With true the robot becomes a child of the current vehicle and follows it; with false it is set
// free again. Attaching happens at once, while lining up the robot's pose waits for Time_in_out
// seconds.
void Game_Manager::chkPlayer_In_Out(bool xXx) {
    if (xXx) {
        // Has to come before the invoke below, so that it clears earlier delayed calls and not the
        // reset being scheduled now.
        cancel_invoke();
        if (Robot && Main_Player)
            Robot->set_parent(Main_Player.get());
        invoke("PR_Reset", Time_in_out);
    } else {
        Chk_In_Out = false;
        if (Robot)
            Robot->set_parent(nullptr);
    }
}

// Puts the robot exactly where the hero is, so that it stands in the right place when it is next
// shown. Main_Player is read when the delay ends, not when it was scheduled: if the hero is the
// robot again by then, it copies its own pose and nothing moves.
void Game_Manager::PR_Reset() {
    if (!Robot || !Main_Player)
        return;
    Robot->set_position(Main_Player->position());
    Robot->set_rotation(Main_Player->rotation());
}

// Start_CutScene_End calls this 0.2 s after the level starts, so TM cannot be relied on before
// then.
void Game_Manager::GetRef() {
    TM = TrafficManager::find(engine());
}

// Runs on every fixed step and reads the stored balance, not the coins member, so the text follows
// any change written to the store.
void Game_Manager::chk() {
    if (gp_coins)
        gp_coins->set_text(fmt::format("$ {}", keys::tt_coin.read(engine().store())));
}

void Game_Manager::set_vehicle_camera(float distance, float height) {
    if (!Drive_Camera)
        return;
    if (auto* camera = Drive_Camera->get_component<VehicleFollowCamera>())
        camera->set_third_person(distance, height);
}

// The pitch is set after the distance and height, so the value given here is the one that stands.
void Game_Manager::set_vehicle_camera(float distance, float height, float pitch) {
    set_vehicle_camera(distance, height);
    if (!Drive_Camera)
        return;
    if (auto* camera = Drive_Camera->get_component<VehicleFollowCamera>())
        camera->pitch = pitch;
}

// ---- Sounds and lock-outs -------------------------------------------------------------------

void Game_Manager::ShootSound() {
    set_active(Shoot_Sound, true);
    if (AudioSource* audio = audio_of(Shoot_Sound))
        audio->play();
}

void Game_Manager::ShootSound2() {
    if (AudioSource* audio = audio_of(Shoot_Sound2))
        audio->play();
}

// Fades out in two chained delays, 0.07 s and then 0.5 s, so Shoot2Delay pauses the sound about
// 0.57 s after this call.
void Game_Manager::ShootSound2off() {
    invoke("ShootSound2off_Dely", 0.07f);
}

void Game_Manager::ShootSound2off_Dely() {
    invoke("Shoot2Delay", 0.5f);
}

void Game_Manager::Shoot2Delay() {
    if (AudioSource* audio = audio_of(Shoot_Sound2))
        audio->pause();
}

// Takes the robot's buttons away for 3 seconds; robot_ui_on brings them back.
void Game_Manager::Jump_Buttons_on_off() {
    set_active(Robot_UI, false);
    invoke("robot_ui_on", 3);
}

// Locks the tank's fire button for one second. Without a button nothing is locked, and the delayed
// intr_on makes the same test and does nothing either.
void Game_Manager::intr_off() {
    if (Button* button = Tank_Shoot ? Tank_Shoot->get_component<Button>() : nullptr)
        button->interactable = false;
    invoke("intr_on", 1);
}

void Game_Manager::intr_on() {
    if (Button* button = Tank_Shoot ? Tank_Shoot->get_component<Button>() : nullptr)
        button->interactable = true;
}

// ---- Level analytics -----------------------------------------------------------------------

void Game_Manager::send_level_event(const char* prefix, int level) {
    // An event is dropped, not kept for later, when the switch is off or the device is offline.
    if (!AdmobAdsManagerFlags::Check_Firebase || !engine().device().online())
        return;
    // The level number is part of the event name, so each level has its own event, such as
    // Gameplay_Fail_Level_3. The time sent with it is the engine clock's.
    engine().service<Analytics>().log_event(fmt::format("{}{}", prefix, level),
                                            engine().clock().time());
}

void Game_Manager::Btn_GP_Open_FireBase() {
    // The stored number goes out unclamped and counted from zero: a first level gives 0, and a
    // store that says 20 gives 20 although level 19 is the one played.
    send_level_event("Gameplay_Open_Level_", keys::level_No.read(engine().store()));
}

void Game_Manager::Btn_GP_Fail_FireBase() {
    // Uses the clamped level in play, also counted from zero, so the level shown as 4 is reported
    // as 3.
    send_level_event("Gameplay_Fail_Level_", CurrentLevel);
}

void Game_Manager::Btn_GP_Compelete_FireBase() {
    send_level_event("Gameplay_Compelete_Level_", CurrentLevel);
}

}  // namespace vexo
