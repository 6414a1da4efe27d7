/*
 * Drives panels that show ads on opening, refresh coin labels once a second and trade a rewarded
 * video for a prize. on_enable starts the label timer, then works through the ad flags in a fixed
 * order. A press on the reward button goes from Get_Coins_Varek to waitAD_now and, if needed,
 * waitAD_Later; the reward arrives in the subclass's Chk_Coins. The subclasses differ in that
 * prize, in the kind of small banner and in what they do with the ads on closing.
 */
#include "ads/placements/new_ad_call.h"

#include <fmt/format.h>

#include "ads/mediation/admob_ads_manager.h"
#include "ads/placements/coin_rewards.h"
#include "ads/placements/placement_support.h"
#include "ads/placements/two_try_reward_request.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/unlocking.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
constexpr placements::TwoTryRewardRequest kRequest{{"waitAD_now", "waitAD_Later", true}};
constexpr float kLabelRefresh = 1;
constexpr auto kBottomLeft = ads::BannerPosition::BottomLeft;
constexpr auto kTop = ads::BannerPosition::Top;
}  // namespace

// ---- AdPanel -----------------------------------------------------------------------------

void AdPanel::on_enable() {
    // The label refresh re-arms itself and is not stopped when the panel closes; a panel
    // opened again restarts it rather than adding a second refresh beside the first.
    cancel_invoke("tsk");
    // Runs before the manager is looked up, so the labels stay current even when no ads can be
    // shown.
    tsk();
    AdmobAdsManager* ads = placements::ad_manager(*this);
    if (!ads)
        return;
    if (Bann)
        show_small_banner_top(*ads);
    if (MRec)
        ads->ShowMediumBanner(kBottomLeft);
    if (Inter)
        ads->ShowInterstitial();
    // Follows the MRec step, so with both flags set the medium banner shown above is hidden again.
    if (Shoot_Transform) {
        show_small_banner_top(*ads);
        ads->LoadInterstitial();
        ads->hideMediumBanner();
    }
    // The load flags are independent of the show flags: a panel can prepare an ad here that a
    // later panel or button shows.
    loAd(*ads);
}

void AdPanel::loAd(AdmobAdsManager& ads) {
    if (Load_Ban)
        show_small_banner_top(ads);  // a show: the banners load themselves when shown
    if (Load_Med_Rec)
        ads.LoadMediumBanner();
    if (Load_Int)
        ads.LoadInterstitial();
    if (Load_Rew)
        ads.LoadRewardedVideo();
}

void AdPanel::tsk() {
    const std::string text = fmt::format("$ {}", keys::tt_coin.read(engine().store()));
    for (const Ref<Text>& label : All_Coin)
        if (Text* t = label.get())
            t->set_text(text);
    // Each run arms the next, so a balance changed elsewhere reaches the labels within about a
    // second; 250 reads as "$ 250".
    invoke("tsk", kLabelRefresh);
}

void AdPanel::Get_Coins_Varek() {
    // Only a game panel gives up its medium banner for the request;
    // medium_banner_back_after_reward shows it again once the reward is granted.
    if (Game_Pannel)
        if (AdmobAdsManager* ads = placements::ad_manager(*this))
            ads->hideMediumBanner();
    kRequest.begin(*this, Reward, placements::kFirstTryDelay);
}

void AdPanel::waitAD_now() {
    // The callback is bound to AdPanel, and the virtual Chk_Coins selects the subclass's prize
    // when the reward comes.
    kRequest.first_try(*this, Reward, placements::kSecondTryDelay,
                       placements::reward_callback<AdPanel>(*this));
}

void AdPanel::waitAD_Later() {
    kRequest.second_try(*this, Reward, placements::reward_callback<AdPanel>(*this));
}

void AdPanel::InT_Now() {
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowInterstitial();
}

void AdPanel::MRec_Now() {
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowMediumBanner(kBottomLeft);
}

void AdPanel::medium_banner_back_after_reward() {
    if (!Game_Pannel)
        return;
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->ShowMediumBanner(kBottomLeft);
}

// ---- new_AD_Call -------------------------------------------------------------------------

void new_AD_Call::describe(TypeBuilder<new_AD_Call>& t) {
    t.name("new_AD_Call").field("Coin", &new_AD_Call::Coin);
    describe_panel(t);
}

void new_AD_Call::show_small_banner_top(AdmobAdsManager& ads) {
    ads.ShowSmallAdaptiveBanner(kTop);
}

void new_AD_Call::on_disable() {
    // Hides the medium banner only where the MRec flag put it up on opening.
    if (!MRec)
        return;
    if (AdmobAdsManager* ads = placements::ad_manager(*this))
        ads->hideMediumBanner();
}

void new_AD_Call::Chk_Coins() {
    // A saved 250 becomes 500, and 0 becomes 100; the labels follow at the next tsk.
    Coin = placements::double_coin_balance(engine().store());
    medium_banner_back_after_reward();
}

// ---- new_AD_Call1 ------------------------------------------------------------------------

void new_AD_Call1::describe(TypeBuilder<new_AD_Call1>& t) {
    t.name("new_AD_Call1").field("Mode", &new_AD_Call1::Mode);
    describe_panel(t);
}

void new_AD_Call1::show_small_banner_top(AdmobAdsManager& ads) {
    ads.ShowSmallBanner(kTop);
}

void new_AD_Call1::on_disable() {
    // Leaving before the lookup avoids a warning about a missing manager when there is nothing to
    // do.
    if (!Inter && !MRec)
        return;
    AdmobAdsManager* ads = placements::ad_manager(*this);
    if (!ads)
        return;
    // on_enable showed an interstitial, so the next one is requested as the panel closes.
    if (Inter)
        ads->LoadInterstitial();
    if (MRec)
        ads->hideMediumBanner();
}

void new_AD_Call1::Chk_Coins() {
    KeyValueStore& store = engine().store();
    // No upper bound: modes past the last one open nothing more, and the mode screen and
    // the gameplay start take any number.
    keys::Mod_no.write(store, placements::raised_by_one(keys::Mod_no.read(store)));
    // Read back from the store, so Mode and the log line carry the saved number: 2 has become 3.
    Mode = keys::Mod_no.read(store);
    // Outside the menu there is no mode screen to refresh; it reads "Mod_no" when shown.
    if (Mode_Sel* screen = Mode_Sel::instance.get())
        screen->Lock_Mode();
    engine().log().log(fmt::format("mode{}", Mode));
    medium_banner_back_after_reward();
}

}  // namespace vexo
