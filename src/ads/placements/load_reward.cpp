/*
 * Runs a panel's ad break from three timers set together in on_enable, then swaps This_P for
 * Next_P. AD carries state between them: task2 sets it along with the banner, and chk hides the
 * banner only if it is set.
 */
#include "ads/placements/load_reward.h"

#include "ads/mediation/admob_ads_manager.h"
#include "ads/placements/placement_support.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace vexo {

namespace {
constexpr float kInterstitialAt = 2;
constexpr float kMediumBannerAt = 3;
}  // namespace

void Load_Reward::describe(TypeBuilder<Load_Reward>& t) {
    using L = Load_Reward;
    t.name("Load_Reward")
        .field("tIme", &L::tIme)
        .field("This_P", &L::This_P)
        .field("Next_P", &L::Next_P)
        .field("AD", &L::AD)
        .field("AD_wala", &L::AD_wala)
        .method("task1", &L::task1)
        .method("task2", &L::task2)
        .method("chk", &L::chk);
}

void Load_Reward::on_enable() {
    // Tested once, on opening: going offline later does not shorten the break.
    if (!engine().device().online() || keys::Shop.read(engine().store()) != 0) {
        skip();
        return;
    }
    // Requested 2 s ahead of task1, which gives the interstitial time to load.
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->LoadInterstitial();
    invoke("task1", kInterstitialAt);
    invoke("task2", kMediumBannerAt);
    // tIme has to be above 3, or chk runs before task2 and finds AD still false.
    invoke("chk", tIme);
}

void Load_Reward::on_disable() {
    // The break's calls are left to run: a panel closed early still moves on at `tIme`.
    AD = false;
}

void Load_Reward::skip() {
    set_active(This_P, false);
    set_active(Next_P, true);
}

void Load_Reward::task1() {
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowInterstitial();
}

void Load_Reward::task2() {
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowMediumBanner(ads::BannerPosition::BottomLeft);
    AD = true;
}

void Load_Reward::chk() {
    if (AD)
        if (AdmobAdsManager* ads = placements::ad_manager(*this))
            ads->hideMediumBanner();
    set_active(This_P, false);
    set_active(Next_P, true);
}

}  // namespace vexo
