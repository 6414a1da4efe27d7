/*
 * Plays a rewarded ad near the end of a timed panel and then moves on. on_enable arms two timers,
 * waitAD_now for the ad and off for the hand-over; a granted reward reaches Chk_Coins, which calls
 * off early. acTive links the Skip button to chk, which tests it only when the ad is due.
 */
#include "ads/placements/reward_double.h"

#include "ads/mediation/admob_ads_manager.h"
#include "ads/placements/coin_rewards.h"
#include "ads/placements/placement_support.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace vexo {

namespace {
// The ad is asked for this long before the panel's time runs out.
constexpr float kAdLead = 1.2f;
}  // namespace

void Reward_Double::describe(TypeBuilder<Reward_Double>& t) {
    using R = Reward_Double;
    t.name("Reward_Double")
        .field("acTive", &R::acTive)
        .field("coins", &R::coins)
        .field("tiMe", &R::tiMe)
        .field("ADs", &R::ADs)
        .field("tHis", &R::tHis)
        .field("mbAD", &R::mbAD)
        .field("next_Pnl", &R::next_Pnl)
        .method("Get_Coins_Varek", &R::Get_Coins_Varek)
        .method("waitAD_now", &R::waitAD_now)
        .method("Btn_Skip", &R::Btn_Skip)
        .method("off", &R::off);
}

void Reward_Double::on_enable() {
    set_active(mbAD, false);
    coins = keys::tt_coin.read(engine().store());
    acTive = true;
    Get_Coins_Varek();
    invoke("off", float(tiMe));
}

void Reward_Double::on_disable() {
    set_active(mbAD, true);
    // Drops a pending off, which would otherwise open next_Pnl after the panel was closed.
    cancel_invoke();
}

void Reward_Double::Get_Coins_Varek() {
    // Cleared on opening, so a value left from an earlier panel cannot make waitAD_now close this
    // one.
    keys::LoadReward.write(engine().store(), 0);
    // With tiMe at 6 the ad is due at 4.8 s and off at 6 s; tiMe has to be at least 2 for a
    // positive delay.
    invoke("waitAD_now", float(tiMe) - kAdLead);
}

void Reward_Double::waitAD_now() {
    chk();
    if (keys::LoadReward.read(engine().store()) != 0) {
        set_active(tHis, false);
        return;
    }
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->LoadRewardedVideo();
}

void Reward_Double::chk() {
    if (!acTive) {
        engine().log().log("AD+======skip");
        return;
    }
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowRewardedVideo(placements::reward_callback(*this));
    engine().log().log("AD+======true");
}

void Reward_Double::Btn_Skip() {
    // Calls off only the ad: the panel stays until off runs at tiMe.
    acTive = false;
}

void Reward_Double::Chk_Coins() {
    coins = placements::double_coin_balance(engine().store());
    off();
}

void Reward_Double::off() {
    set_active(tHis, false);
    set_active(next_Pnl, true);
}

}  // namespace vexo
