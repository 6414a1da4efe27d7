/*
 * Trades a rewarded ad for a change of the player's form. AD_Watching starts a two-try request
 * timed by the scene's own fields, and the reward lands in Chk_Coins. That hides All_transform
 * and, for each offered form, has the gameplay controller run the change that kChanges holds for
 * the offered and current form. AD_Skip closes the panels without a change, and on_enable brings
 * the hidden objects back for the next use.
 */
#include "ads/placements/road_addmanager.h"

#include <array>

#include "ads/placements/placement_support.h"
#include "ads/placements/road_forms.h"
#include "ads/placements/two_try_reward_request.h"
#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
using placements::RoadForm;

// The two strings are the names under which describe lists the tries; renaming either method means
// changing both places.
constexpr placements::TwoTryRewardRequest kRequest{{"waitAD_now", "waitAD", true}};

using FormChange = void (Game_Manager::*)();
using G = Game_Manager;

// The form change for (offered form, current form), both in RoadForm order.
constexpr std::array<std::array<FormChange, 5>, 5> kChanges = {{
    // offered: robot         current: robot, crane, car, flying vehicle, tank
    {&G::mtm_Vexo2Vexo, &G::mtm_Dino2Vexo, &G::mtm_Car2Vexo, &G::mtm_CarFly2Car2Vexo,
     &G::mtm_Tank2Vexo},
    // crane
    {&G::mtm_Vexo2Dino, &G::mtm_Dino2Dino, &G::mtm_Car2Vexo2Dino, &G::mtm_CarFly2Car2Vexo2Dino,
     &G::mtm_Tank2Vexo2Dino},
    // car
    {&G::mtm_Vexo2Car, &G::mtm_Dino2Vexo2Car, &G::mtm_Car2Car, &G::mtm_CarFly2Car,
     &G::mtm_Tank2Vexo2Car},
    // flying vehicle
    {&G::mtm_Vexo2Car2FlyCar, &G::mtm_Dino2Vexo2Car2CarFly, &G::mtm_Car2FlyCar,
     &G::mtm_CarFly2CarFly, &G::mtm_Tank2Vexo2Car2CarFly},
    // tank
    {&G::mtm_Vexo2Tank, &G::mtm_Dino2Vexo2Tank, &G::mtm_Car2Vexo2Tank, &G::mtm_CarFly2Car2Vexo2Tank,
     &G::mtm_Tank2Tank},
}};

// The order in which the player's current form is tested. The tests are not exclusive:
// each reads the player anew, so a change that takes effect at once can meet a later test.
constexpr RoadForm kCurrentFormTests[] = {RoadForm::Vexo, RoadForm::Dino, RoadForm::Tank,
                                          RoadForm::Car, RoadForm::FlyC};

void switch_all(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& object : objects)
        set_active(object, active);
}
}  // namespace

void RoadAddmanager::describe(TypeBuilder<RoadAddmanager>& t) {
    using R = RoadAddmanager;
    t.name("RoadAddmanager")
        .required_field("manager", &R::manager)
        .field("vexo", &R::vexo)
        .field("car", &R::car)
        .field("flyC", &R::flyC)
        .field("tank", &R::tank)
        .field("dino", &R::dino)
        .field("AD_Wala_Pannel", &R::AD_Wala_Pannel)
        .field("All_transform", &R::All_transform)
        .field("min_TimeR", &R::min_TimeR)
        .field("TimeR", &R::TimeR)
        .field("Reward", &R::Reward)
        .method("AD_Watching", &R::AD_Watching)
        .method("AD_Skip", &R::AD_Skip)
        .method("Get_Coins", &R::Get_Coins)
        .method("waitAD_now", &R::waitAD_now)
        .method("waitAD", &R::waitAD)
        .method("off_pannel", &R::off_pannel);
}

void RoadAddmanager::on_enable() {
    // Goes before the two hides, so a panel that is also listed in All_transform still ends up
    // hidden.
    switch_all(All_transform, true);
    set_active(Reward, false);
    set_active(AD_Wala_Pannel, false);
}

void RoadAddmanager::on_disable() {
    // Drops calls still waiting on this component, so a request's delayed try does not run after
    // it is disabled.
    cancel_invoke();
}

void RoadAddmanager::AD_Watching() {
    Get_Coins();
}

void RoadAddmanager::Get_Coins() {
    // The waits come from the scene, min_TimeR before the first try and TimeR before the second,
    // where other placements use shared constants.
    kRequest.begin(*this, Reward, min_TimeR);
}

void RoadAddmanager::waitAD_now() {
    kRequest.first_try(*this, Reward, TimeR, placements::reward_callback(*this));
}

void RoadAddmanager::waitAD() {
    kRequest.second_try(*this, Reward, placements::reward_callback(*this));
}

void RoadAddmanager::off_pannel() {
    set_active(Reward, false);
}

void RoadAddmanager::AD_Skip() {
    // AD_Wala_Pannel is closed only if at least one form flag is set; Reward is closed in either
    // case.
    if (vexo || car || flyC || tank || dino)
        set_active(AD_Wala_Pannel, false);
    set_active(Reward, false);
}

void RoadAddmanager::Chk_Coins() {
    // More than one form can be offered; each is applied in turn, in the order of kRoadForms, and
    // the later change starts from whatever form the player has by then.
    for (RoadForm offered : placements::kRoadForms) {
        if (!placements::offers(*this, offered))
            continue;
        // The network is tested again when the reward arrives: offline, the panels close and the
        // player keeps the current form.
        if (!engine().device().online()) {
            AD_Skip();
            continue;
        }
        switch_all(All_transform, false);
        change_player_into(int(offered));
    }
    set_active(Reward, false);
}

void RoadAddmanager::change_player_into(int offered) {
    Game_Manager* game = manager.get();
    // Tested although describe marks manager as required, since the reward can arrive after the
    // controller is gone; the change is then reported and dropped.
    if (!game) {
        placements::report_scene_fault(*this, "manager names no gameplay controller");
        return;
    }
    for (RoadForm current : kCurrentFormTests) {
        // The current form is recognised by the player object's name alone, so a player with a
        // name outside the five forms, or no player, is left unchanged.
        const GameObject* player = game->Main_Player.get();
        if (player && player->name() == placements::form_object_name(current))
            (game->*kChanges[size_t(offered)][size_t(current)])();
    }
}

}  // namespace vexo
