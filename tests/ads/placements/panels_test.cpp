// The ads a panel asks for when it opens and closes, and its coin labels.
#include "ads/placements/new_ad_call.h"
#include "ads/placements/reward_double.h"
#include "placements_fixture.h"
#include "platform/ui/text.h"

namespace vexo::testing {
namespace {

using Calls = std::vector<std::string>;

class Panels : public PlacementsTest {
  protected:
    // The recorder has to be there before any panel, since a panel asks for its ads while it is
    // being made.
    void SetUp() override { ads = &recording_ads(); }
    RecordingAds* ads = nullptr;
};

// Which flag asks for what, in the two classes (the small banner is the adaptive one in
// new_AD_Call and the plain one in new_AD_Call1).
TEST_F(Panels, EachFlagAsksForItsAdsWhenThePanelOpensAndCloses) {
    struct Case {
        const char* flag;
        // A pointer to a member of the common base, so one case can set the same flag in both
        // panel classes. The fields ending in 1 hold what new_AD_Call1 is expected to ask for.
        bool AdPanel::*member;
        Calls on_open, on_close, on_open1, on_close1;
    };
    const std::string adaptive = "ShowSmallAdaptiveBanner Top", small = "ShowSmallBanner Top";
    // Besides the small banner the classes differ in Inter, where only new_AD_Call1 loads another
    // interstitial on closing. Shoot_Transform hides the medium banner on opening and does not
    // bring it back on closing, and Rew_AD alone asks for nothing.
    const Case cases[] = {
        {"Bann", &AdPanel::Bann, {adaptive}, {}, {small}, {}},
        {"MRec",
         &AdPanel::MRec,
         {"ShowMediumBanner BottomLeft"},
         {"HideMediumBanner"},
         {"ShowMediumBanner BottomLeft"},
         {"HideMediumBanner"}},
        {"Inter",
         &AdPanel::Inter,
         {"ShowInterstitial"},
         {},
         {"ShowInterstitial"},
         {"LoadInterstitial"}},
        {"Shoot_Transform",
         &AdPanel::Shoot_Transform,
         {adaptive, "LoadInterstitial", "HideMediumBanner"},
         {},
         {small, "LoadInterstitial", "HideMediumBanner"},
         {}},
        {"Load_Ban", &AdPanel::Load_Ban, {adaptive}, {}, {small}, {}},
        {"Load_Med_Rec",
         &AdPanel::Load_Med_Rec,
         {"LoadMediumBanner"},
         {},
         {"LoadMediumBanner"},
         {}},
        {"Load_Int", &AdPanel::Load_Int, {"LoadInterstitial"}, {}, {"LoadInterstitial"}, {}},
        {"Load_Rew", &AdPanel::Load_Rew, {"LoadRewardedVideo"}, {}, {"LoadRewardedVideo"}, {}},
        {"Rew_AD", &AdPanel::Rew_AD, {}, {}, {}, {}},
    };
    // The panel is built as an argument of this call, so its opening calls are already recorded
    // when the body begins. They are cleared before the panel is closed, which keeps the two lists
    // apart.
    auto check = [&](AdPanel& panel, const Calls& open, const Calls& close) {
        EXPECT_EQ(ads->calls, open);
        ads->calls.clear();
        panel.game_object().set_active(false);
        EXPECT_EQ(ads->calls, close);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Must come before the panel is made: check leaves the closing calls of the previous panel
        // in the list.
        ads->calls.clear();
        check(make<new_AD_Call>("P", [&](new_AD_Call& p, GameObject&) { p.*c.member = true; }),
              c.on_open, c.on_close);
        ads->calls.clear();
        check(make<new_AD_Call1>("P1", [&](new_AD_Call1& p, GameObject&) { p.*c.member = true; }),
              c.on_open1, c.on_close1);
    }
}

TEST_F(Panels, OpeningAsksInTheFixedOrderAndTheButtonsShowTheirAds) {
    new_AD_Call& p = make<new_AD_Call>("P", [](new_AD_Call& m, GameObject&) {
        m.Bann = m.MRec = m.Inter = m.Shoot_Transform = true;
        m.Load_Ban = m.Load_Med_Rec = m.Load_Int = m.Load_Rew = true;
    });
    const std::string adaptive = "ShowSmallAdaptiveBanner Top";
    // Requests are not merged, so the adaptive banner is asked for three times, by Bann,
    // Shoot_Transform and Load_Ban. The order counts too: the hide from Shoot_Transform comes
    // after the show from MRec and so has the last word on the medium banner.
    EXPECT_EQ(ads->calls, (Calls{adaptive, "ShowMediumBanner BottomLeft", "ShowInterstitial",
                                 adaptive, "LoadInterstitial", "HideMediumBanner", adaptive,
                                 "LoadMediumBanner", "LoadInterstitial", "LoadRewardedVideo"}));
    ads->calls.clear();
    p.InT_Now();
    p.MRec_Now();
    EXPECT_EQ(ads->calls, (Calls{"ShowInterstitial", "ShowMediumBanner BottomLeft"}));
}

TEST_F(Panels, CoinLabelsFollowTheBalanceEverySecondAlsoAfterThePanelCloses) {
    save(keys::tt_coin, 250);
    Text& a = object("A").add_component<Text>();
    Text& b = object("B").add_component<Text>();
    new_AD_Call& p = make<new_AD_Call>("P", [&](new_AD_Call& m, GameObject&) {
        m.All_Coin = {Ref<Text>(&a), Ref<Text>(&b)};
    });
    EXPECT_EQ(a.text, "$ 250");
    EXPECT_EQ(b.text, "$ 250");
    save(keys::tt_coin, 300);
    // The new balance is not picked up at 0.9 s but is there at 1.1 s, after the refresh that
    // falls on the full second.
    run(0.9);
    EXPECT_EQ(a.text, "$ 250");
    run(0.2);
    EXPECT_EQ(a.text, "$ 300");
    // The refresh does not depend on the panel being open: one second after closing, the labels
    // show the balance saved since.
    p.game_object().set_active(false);
    save(keys::tt_coin, 7);
    run(1);
    EXPECT_EQ(b.text, "$ 7");

    // Opening the panel again restarts the refresh; it does not add one more each time.
    const size_t queued = engine.scheduler().queued_entries();
    // If each opening added a refresh of its own, about twenty more entries would remain. The 3 s
    // afterwards give entries due within a second time to leave the queue before it is measured.
    for (int i = 0; i < 20; ++i) {
        p.game_object().set_active(true);
        p.game_object().set_active(false);
    }
    run(3);
    EXPECT_LE(engine.scheduler().queued_entries(), queued + 1);
}

// ---- Reward_Double --------------------------------------------------------------------------

class DoublePanel : public PlacementsTest {
  protected:
    // The banner starts active and the next panel hidden, the opposite of what the panel does to
    // them, so each change can be seen. The panel receives its own object as tHis.
    Reward_Double& open_panel(int seconds) {
        banner = &object("MediumBannerAd");
        next = &object("Next", nullptr, false);
        return make<Reward_Double>("Double", [&](Reward_Double& d, GameObject& self) {
            d.tiMe = seconds;
            d.tHis = &self;
            d.mbAD = banner;
            d.next_Pnl = next;
        });
    }
    GameObject* banner = nullptr;
    GameObject* next = nullptr;
};

TEST_F(DoublePanel, PlaysTheAdBeforeItsTimeIsUpAndDoublesWhenWatched) {
    start_manager();
    save(keys::tt_coin, 250);
    Reward_Double& d = open_panel(5);
    EXPECT_FALSE(banner->active_self());
    EXPECT_EQ(d.coins, 250);
    EXPECT_TRUE(d.acTive);
    // With a time of 5 s the ad comes 1.2 s before the end: nothing is shown at 3.75 s, and the ad
    // is up at 3.85 s.
    run(3.75);
    EXPECT_EQ(rewarded_shows(), 0);
    run(0.1);  // 3.8 s
    EXPECT_EQ(rewarded_shows(), 1);
    EXPECT_TRUE(logged("AD+======true"));
    EXPECT_FALSE(d.game_object().active_self()) << "the ad is on: the panel closes";
    EXPECT_TRUE(banner->active_self()) << "and gives the medium banner back";
    EXPECT_FALSE(next->active_self()) << "its own close cancelled the pending hand-over";
    // Reaches only 4.85 s, so the timed hand-over at 5 s cannot be what opens the next panel. The
    // balance doubles from 250 to 500.
    run(1);
    EXPECT_EQ(saved(keys::tt_coin), 500);
    EXPECT_EQ(d.coins, 500);
    EXPECT_TRUE(next->active_self()) << "the reward hands over";
}

TEST_F(DoublePanel, SkipShowsNoAdLoadsOneAndMovesOnAtItsTime) {
    start_manager();
    save(keys::tt_coin, 250);
    Reward_Double& d = open_panel(5);
    run(1);
    d.Btn_Skip();
    // Taken after the skip, so the later comparison shows that no ad was started from here on.
    const int shows = rewarded_shows();
    // Now 3.85 s after opening, just past the moment when the ad would have played. The skip does
    // not shorten the wait: the next panel is still hidden here and opens by 5.05 s.
    run(2.85);
    EXPECT_TRUE(logged("AD+======skip"));
    EXPECT_FALSE(logged("AD+======true"));
    EXPECT_EQ(rewarded_shows(), shows);
    EXPECT_TRUE(logged("Tolva >> Admob:rad:Load Not Active 0000"))
        << "asks for a load (the manager already holds one)";
    EXPECT_FALSE(next->active_self());
    run(1.2);
    EXPECT_TRUE(next->active_self());
    EXPECT_FALSE(d.game_object().active_self());
    EXPECT_EQ(saved(keys::tt_coin), 250);
}

TEST_F(DoublePanel, ClosedEarlyItCancelsItsAdAndItsHandOver) {
    start_manager();
    Reward_Double& d = open_panel(5);
    run(1);
    d.game_object().set_active(false);
    EXPECT_TRUE(banner->active_self());
    // Goes on to 7 s after the opening, past both the ad at 3.8 s and the hand-over at 5 s, so
    // either would show if closing had left it pending.
    run(6);
    EXPECT_EQ(rewarded_shows(), 0);
    EXPECT_FALSE(next->active_self());
}

}  // namespace
}  // namespace vexo::testing
