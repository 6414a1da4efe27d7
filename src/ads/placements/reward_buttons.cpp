#include "ads/placements/reward_buttons.h"

#include "ads/placements/placement_support.h"
#include "ads/placements/two_try_reward_request.h"
#include "gameplay/game_manager.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
// The offer panel is already on screen when its button is pressed: it is only closed.
constexpr placements::TwoTryRewardRequest kRequest{{"waitAD_now", "waitAD_Later", false}};
}  // namespace

// ---- ButtonAD ----------------------------------------------------------------------------

void ButtonAD::describe(TypeBuilder<ButtonAD>& t) {
    t.name("ButtonAD")
        .field("This", &ButtonAD::This)
        .field("AD_Button", &ButtonAD::AD_Button)
        .method("Get_Coins_Varek", &ButtonAD::Get_Coins_Varek)
        .method("waitAD_now", &ButtonAD::waitAD_now)
        .method("waitAD_Later", &ButtonAD::waitAD_Later);
}

void ButtonAD::Get_Coins_Varek() {
    kRequest.begin(*this, This, placements::kFirstTryDelay);
}

void ButtonAD::waitAD_now() {
    kRequest.first_try(*this, This, placements::kSecondTryDelay,
                       placements::reward_callback(*this));
}

void ButtonAD::waitAD_Later() {
    kRequest.second_try(*this, This, placements::reward_callback(*this));
}

void ButtonAD::Chk_Coins() {
    set_active(AD_Button, false);
}

// ---- skipreward --------------------------------------------------------------------------

void skipreward::describe(TypeBuilder<skipreward>& t) {
    t.name("skipreward")
        .field("This", &skipreward::This)
        .method("Get_Coins_Varek", &skipreward::Get_Coins_Varek)
        .method("waitAD_now", &skipreward::waitAD_now)
        .method("waitAD_Later", &skipreward::waitAD_Later);
}

void skipreward::Get_Coins_Varek() {
    kRequest.begin(*this, This, placements::kFirstTryDelay);
}

void skipreward::waitAD_now() {
    kRequest.first_try(*this, This, placements::kSecondTryDelay,
                       placements::reward_callback(*this));
}

void skipreward::waitAD_Later() {
    kRequest.second_try(*this, This, placements::reward_callback(*this));
}

void skipreward::Chk_Coins() {
    // The gameplay scene may have been left since the request, and the cut-scene may have
    // ended by itself while the video played: ending it again would start play over.
    Game_Manager* game = Game_Manager::instance.get();
    if (!game)
        return;
    if (const GameObject* intro = game->StartCutScene.get(); intro && intro->active_in_hierarchy())
        game->Start_CutScene_End();
}

}  // namespace vexo
