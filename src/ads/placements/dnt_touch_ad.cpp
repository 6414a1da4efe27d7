/*
 * Turns a stretch without input into a rewarded ad by passing control along named timers: Counter
 * ticks, then Get_Coins delays waitAD_now, which shows the video. The reward callback pays into
 * the saved balance, restarts the count and shows GO_Coin for a moment. A separate timer, cc,
 * keeps coins in step with that balance.
 */
#include "ads/placements/dnt_touch_ad.h"

#include <fmt/format.h>

#include "ads/mediation/admob_ads_manager.h"
#include "ads/placements/coin_rewards.h"
#include "ads/placements/placement_support.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace vexo {

namespace {
constexpr float kTick = 1;
constexpr float kAdDelay = 0.1f;
constexpr float kCoinEffectTime = 2;
constexpr int32_t kIdleReward = 100;
}  // namespace

void dnt_Touch_AD::describe(TypeBuilder<dnt_Touch_AD>& t) {
    using D = dnt_Touch_AD;
    t.name("dnt_Touch_AD")
        .field("Time_Mini", &D::Time_Mini)
        .field("Time_Current", &D::Time_Current)
        .field("Time_MaxT", &D::Time_MaxT)
        .field("coins", &D::coins)
        .field("GO_Coin", &D::GO_Coin)
        .method("Get_Coins", &D::Get_Coins)
        .method("cc", &D::cc)
        .method("Counter", &D::Counter)
        .method("waitAD_now", &D::waitAD_now)
        .method("gc_Off", &D::gc_Off)
        .method("off_R", &D::off_R);
}

void dnt_Touch_AD::on_enable() {
    // gc_Off does two jobs here: it hides GO_Coin, which a disable may have left showing, and
    // loads the first video.
    gc_Off();
    cc();
}

void dnt_Touch_AD::start() {
    task();
}

void dnt_Touch_AD::update() {
    // A held touch restarts the count on each update, so the idle time is measured from the
    // release.
    const Input& input = engine().input();
    if (input.touch_count() > 0 || input.primary_button_down())
        re_set();
}

void dnt_Touch_AD::on_disable() {
    cancel_invoke();
}

void dnt_Touch_AD::cc() {
    engine().log().log(fmt::format("Counter Coin__{}", coins));
    coins = keys::tt_coin.read(engine().store());
    invoke("cc", kTick);
}

void dnt_Touch_AD::task() {
    Time_Current = 0;
    engine().log().log("Counter = Start");
    invoke_repeating("Counter", kTick, kTick);
}

void dnt_Touch_AD::Counter() {
    Time_Current += 1;
    engine().log().log(fmt::format("Counter = {} seconds", Time_Current));
    // With Time_MaxT at 15, the fifteenth tick, 15 s after task, ends the count.
    if (Time_Current >= Time_MaxT) {
        engine().log().log("Counter = Done");
        cancel_invoke("Counter");
        Get_Coins();
    }
}

void dnt_Touch_AD::Get_Coins() {
    engine().log().log("Counter = AD Call");
    invoke("waitAD_now", kAdDelay);
}

void dnt_Touch_AD::waitAD_now() {
    show_rv();
}

void dnt_Touch_AD::show_rv() {
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowRewardedVideo(placements::reward_callback(*this));
}

void dnt_Touch_AD::re_set() {
    // The old repeat has to go first, or two would run and Time_Current would rise by 2 a second.
    cancel_invoke("Counter");
    engine().log().log("Counter = Reset");
    task();
}

void dnt_Touch_AD::Chk_Coins() {
    engine().log().log("Counter = Reward AD");
    coins = placements::add_to_coin_balance(engine().store(), kIdleReward);
    re_set();
    gc_On();
}

void dnt_Touch_AD::gc_On() {
    set_active(GO_Coin, true);
    // Hiding the coin also loads the next video, so that load waits for these 2 s.
    invoke("gc_Off", kCoinEffectTime);
}

void dnt_Touch_AD::gc_Off() {
    set_active(GO_Coin, false);
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->LoadRewardedVideo();
}

}  // namespace vexo
