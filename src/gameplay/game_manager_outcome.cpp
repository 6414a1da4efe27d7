// Health and death, the kill score, coins, the end of the level, pause, and the buttons
// that leave the level.
#include <fmt/format.h>

#include "gameplay/coin_balance.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/render/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
constexpr const char* kGamePlayScene = "GamePlay";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr int kAllLevelsDone = 20;
constexpr float kFailPanelDelay = 2;
constexpr float kCompletionDelay = 2;
}  // namespace

// Takes DamageValue off HP and, while some health remains, passes the reduced value to
// PlayerHelath so the bar follows. With HP 50 and damage 20, HP becomes 30 and the bar is redrawn
// from 30.
void Game_Manager::ApplyDamageToPayer(float DamageValue) {
    HP -= DamageValue;
    if (HP > 0) {
        PlayerHelath(HP);
        return;
    }
    if (HP != 0 || CurrentPlayer != PlayerType::Robot)
        return;
    invoke("fail_panal_after_delay", kFailPanelDelay);
    if (Component* powers = power_handler.get())
        if (const MethodInfo* death = powers->type().find_method("deathanimation"))
            death->call(*powers, Value{});
    set_active(Robot_Canvas, false);
    if (Robot)
        if (auto* animator = Robot->get_component_in_children<Animator>())
            animator->play("Death");
}

// Stores hp as the current health as well as drawing it, so a caller can use it to set health
// outright. The bar gets a fraction: 50 of a maxHp of 200 fills 0.25. A maxHp of zero or less
// gives an empty bar instead of a division by zero.
void Game_Manager::PlayerHelath(float hp) {
    HP = hp;
    if (HealthFiller)
        HealthFiller->set_fill_amount(maxHp > 0 ? HP / maxHp : 0);
}

void Game_Manager::fail_panal_after_delay() {
    Btn_GP_Fail_FireBase();
    set_active(Fail_Panal, true);
    set_active(GamePlaySound, false);
}

void Game_Manager::Score_Counter() {
    S_Counter += 100;
    if (Score)
        Score->set_text(fmt::format("{}", S_Counter));
    // The cast turns a negative level into a huge index, so this one test rejects both ends of the
    // range, and a level without an entry never finishes here. With a requirement of 250, the
    // third call brings S_Counter to 300 and schedules the ending. Further calls schedule it
    // again, which the test of i in Comp_CutScene_Dely absorbs.
    if (size_t(CurrentLevel) < RequireScore.size() &&
        S_Counter >= RequireScore[size_t(CurrentLevel)]) {
        invoke("Comp_CutScene_Dely", kCompletionDelay);
        set_active(Robot_Canvas, false);
        set_active(Car_Controlls, false);
    }
}

void Game_Manager::Comp_CutScene_Dely() {
    set_active(Health_Score_Coins, false);
    // i lets the cut-scene and the unlock happen once for this manager. A repeated call skips them
    // and only hides the objects again.
    if (i == 0) {
        set_active(CompleteCutScene, true);
        i += 1;
        KeyValueStore& store = engine().store();
        int mode = keys::Mod_no.read(store);
        int unlocked = keys::unlockedlevels.read(store, mode);
        // Progress moves only when the level played is the newest one unlocked in this mode. With
        // 4 unlocked, finishing level 4 stores 5, while replaying level 2 leaves 4.
        if (unlocked == keys::level_No.read(store))
            keys::unlockedlevels.write(store, mode, unlocked + 1);
        // A level won is what a player would hate most to lose (docs/saves.md).
        store.flush();
    }
    for (auto* object : {&Shoot_Sound, &Shoot_Sound2, &Robot_Canvas, &Car_Controlls, &GamePlaySound,
                         &Robot, &Car, &Tank, &Crane, &FlyingVehicle, &Third_Cam, &Drive_Camera})
        set_active(*object, false);
    for (const Ref<GameObject>& enemy : Enemy)
        set_active(enemy, false);
}

void Game_Manager::Complete_Panal_Dely() {
    set_active(CompleteCutScene, false);
    set_active(Complete_Panal, true);
    Btn_GP_Compelete_FireBase();
    for (auto* object : {&Shoot_Sound, &Shoot_Sound2, &Robot_Canvas, &Car_Controlls, &GamePlaySound,
                         &Robot, &Car, &Tank, &Crane})
        set_active(*object, false);
}

void Game_Manager::Add_Coins() {
    constexpr int32_t kCoinValue = 10;
    // Two counters rise together: coins is the number on screen, and coins_collected_ is the part
    // on_disable still has to save. Nothing is written to the store at pickup.
    coins = add_coins(coins, kCoinValue);
    coins_collected_ = add_coins(coins_collected_, kCoinValue);
    if (Coins)
        Coins->set_text(fmt::format("$ {}", coins));
}

void Game_Manager::on_disable() {
    // The level's coins join the saved total, on top of what others added meanwhile, and
    // the robot shop's balance, which nothing else fills: what is won can be spent there.
    if (coins_collected_ == 0)
        return;
    KeyValueStore& store = engine().store();
    keys::tt_coin.write(store, add_coins(keys::tt_coin.read(store), coins_collected_));
    keys::TotalCoins.write(store, add_coins(keys::TotalCoins.read(store), coins_collected_));
    store.flush();
    // Without this reset, a later disable would pay the same coins again. After 30 coins are
    // saved, a second disable with no new pickups returns at the zero test.
    coins_collected_ = 0;
}

// Writes the new level number to the store before loading a scene. From level 18 the number
// becomes 19 and the gameplay scene loads again. From 19 it becomes 20, which fails the test, so
// the main menu loads. Any higher number is pulled back to 20.
void Game_Manager::Next_Level() {
    KeyValueStore& store = engine().store();
    CurrentLevel += 1;
    keys::level_No.write(store, CurrentLevel);
    v = keys::level_No.read(store);
    if (v <= 19) {
        engine().scenes().load(kGamePlayScene);
    } else {
        keys::level_No.write(store, kAllLevelsDone);
        engine().scenes().load(kMainMenuScene);
    }
}

void Game_Manager::Restart() {
    engine().scenes().load(kGamePlayScene);
}

void Game_Manager::Home_MainMenu() {
    engine().scenes().load(kMainMenuScene);
}

void Game_Manager::Rate_us() {
    engine().device().open_url(engine().settings().get("store_page"));
}

void Game_Manager::PausePanal() {
    if (Main_Player)
        Main_Player->set_layer(engine().world().layer_index("Default"));
    for (auto* object : {&GamePlaySound, &Shoot_Sound, &Shoot_Sound2})
        set_active(*object, false);
    set_active(Pause_Panal, true);
}

// Undoes PausePanal step by step, so the sound list and the layer change must stay matched between
// the two.
void Game_Manager::Resume_Btn() {
    set_active(Pause_Panal, false);
    for (auto* object : {&GamePlaySound, &Shoot_Sound, &Shoot_Sound2})
        set_active(*object, true);
    if (Main_Player)
        Main_Player->set_layer(engine().world().layer_index("Player"));
}

void Game_Manager::Enemy_Die() {
    // Both limits matter: a list shorter than four ends the loop early, and entries from the fifth
    // on are left alone.
    for (size_t n = 0; n < 4 && n < Enemy.size(); ++n)
        set_active(Enemy[n], false);
}

// Raises score, which Chk_Enemy compares, and not the S_Counter that Score_Counter uses. Both
// write to the same Score text, so the last caller decides what is shown.
void Game_Manager::Score_Incresed() {
    score += 100;
    if (Score)
        Score->set_text(fmt::format("{}", score));
}

void Game_Manager::chK() {
    if (Cval != 0)
        return;
    my_Player(0);
    Cval = 1;
}

void Game_Manager::Chk_Enemy() {
    struct Threshold {
        int score;
        float delay;
    };
    // Row n belongs to level n. Level 0 needs 1000 points, ten calls of Score_Incresed from zero,
    // and then waits 1.5 s; level 3 needs 2500 and waits 2 s.
    static constexpr Threshold kThresholds[] = {{1000, 1.5f}, {1500, 2}, {2000, 2}, {2500, 2},
                                                {3000, 2},    {3500, 2}, {4000, 2}, {4500, 2},
                                                {5000, 2},    {5500, 2}};
    if (currentmode == 0)
        chK();
    else if (currentmode == 1)
        SecondMode_Crane();
    else
        return;
    // The bounds match the ten rows of the table, so a new row needs a new upper bound, and the
    // branch for level 10 would have to move.
    if (CurrentLevel >= 0 && CurrentLevel <= 9) {
        const Threshold& t = kThresholds[CurrentLevel];
        if (score >= t.score) {
            invoke("Comp_CutScene_Dely", t.delay);
            set_active(Robot_Canvas, false);
            set_active(Car_Controlls, false);
        }
    } else if (CurrentLevel == 10) {
        engine().scenes().load(kMainMenuScene);
    }
}

}  // namespace vexo
