// The idle reward and the timed ad break.
#include "ads/placements/dnt_touch_ad.h"
#include "ads/placements/load_reward.h"
#include "placements_fixture.h"

namespace vexo::testing {
namespace {

class IdleReward : public PlacementsTest {
  protected:
    // Creates the coin effect first, because the watcher takes it as scene data and hides it when
    // it starts. The frame at the end makes the tests' times run from the start of the count, so
    // 14.05 s later it stands at 14.
    dnt_Touch_AD& watcher() {
        effect = &object("CoinEffect");
        dnt_Touch_AD& w =
            make<dnt_Touch_AD>("Idle", [&](dnt_Touch_AD& d, GameObject&) { d.GO_Coin = effect; });
        frames(1);  // its first frame starts the count
        return w;
    }
    std::vector<std::string> counter_lines() {
        std::vector<std::string> out;
        // A match at position 0 keeps only lines that begin with this text, which leaves out the
        // similar line "Counter Coin__30".
        for (const std::string& line : since_mark())
            if (line.rfind("Counter =", 0) == 0)
                out.push_back(line);
        return out;
    }
    GameObject* effect = nullptr;
};

TEST_F(IdleReward, FifteenIdleSecondsCountUpAndAskForTheAd) {
    start_manager();
    plan().queue_end(ads::ShowEnd::Closed);  // no reward, so the count stays stopped
    // Set before the watcher is built, because its first frame already writes the Start line.
    mark();
    dnt_Touch_AD& w = watcher();
    EXPECT_FALSE(effect->active_self());
    // The extra 0.05 s lets the fifteenth second count but ends before the ad, which follows 0.1 s
    // after the call. The next step reaches 15.15 s and passes that point.
    run(15.05);
    std::vector<std::string> expected{"Counter = Start"};
    for (int s = 1; s <= 15; ++s)
        expected.push_back("Counter = " + std::to_string(s) + " seconds");
    expected.push_back("Counter = Done");
    expected.push_back("Counter = AD Call");
    EXPECT_EQ(counter_lines(), expected);
    EXPECT_EQ(w.Time_Current, 15);
    EXPECT_EQ(rewarded_shows(), 0) << "the ad comes 0.1 s after the call";
    run(0.1);
    EXPECT_EQ(rewarded_shows(), 1);
    run(5);
    EXPECT_EQ(w.Time_Current, 15) << "the count has stopped";
}

TEST_F(IdleReward, ATouchOrAClickRestartsTheCountAndAHeldFingerKeepsItAtZero) {
    start_manager();
    dnt_Touch_AD& w = watcher();
    // One second short of the ad, so a count that did not restart would reach 15 during the second
    // wait and fail there.
    run(14.05);
    EXPECT_EQ(w.Time_Current, 14);
    engine.input().set_touch_count(1);
    frames(1);
    engine.input().set_touch_count(0);
    EXPECT_EQ(w.Time_Current, 0);
    EXPECT_TRUE(logged("Counter = Reset"));
    run(14.05);
    EXPECT_EQ(w.Time_Current, 14);
    engine.input().press_primary_button();
    frames(1);
    EXPECT_EQ(w.Time_Current, 0);

    // The fingers stay down for 30 s, twice the idle time that would bring the ad.
    engine.input().set_touch_count(2);
    run(30);
    EXPECT_EQ(w.Time_Current, 0);
    EXPECT_EQ(rewarded_shows(), 0);
}

TEST_F(IdleReward, TheRewardAddsAHundredShowsTheCoinEffectAndCountsAgain) {
    start_manager();
    save(keys::tt_coin, 40);
    dnt_Touch_AD& w = watcher();
    // Covers 15 s of counting and the 0.1 s delay, so the ad is on screen but not yet rewarded
    // when the mark is set.
    run(15.15);
    ASSERT_EQ(rewarded_shows(), 1);
    mark();
    run(1);  // watched to the end
    // 40 stored coins plus the reward of 100, seen both in the store and in the watcher's own
    // copy.
    EXPECT_EQ(saved(keys::tt_coin), 140);
    EXPECT_EQ(w.coins, 140);
    EXPECT_TRUE(effect->active_self());
    EXPECT_EQ(counter_lines(), (std::vector<std::string>{"Counter = Reward AD", "Counter = Reset",
                                                         "Counter = Start"}));
    run(2);
    EXPECT_FALSE(effect->active_self());
    EXPECT_GE(w.Time_Current, 2) << "counting again";
}

TEST_F(IdleReward, DisabledItStopsAndEnabledAgainItWaitsForATouch) {
    start_manager();
    save(keys::tt_coin, 30);
    dnt_Touch_AD& w = watcher();
    run(3.05);
    w.game_object().set_active(false);
    run(20);
    EXPECT_EQ(w.Time_Current, 3);
    mark();
    w.game_object().set_active(true);
    EXPECT_EQ(count_since_mark("Counter Coin__30"), 1u) << "the coin line shows the last read";
    // These 20 s would be enough for an ad if the count went on from 3, or began anew, without a
    // touch.
    run(20);
    EXPECT_EQ(w.Time_Current, 3);
    EXPECT_EQ(rewarded_shows(), 0);
    // The click starts again from zero: 2.05 s later the count is 2, not 5.
    engine.input().press_primary_button();
    run(2.05);
    EXPECT_EQ(w.Time_Current, 2);
}

// ---- Load_Reward ----------------------------------------------------------------------------

class AdBreak : public PlacementsTest {
  protected:
    // The next panel starts hidden, so seeing it active proves the hand-over. The break gets its
    // own object as This_P and is therefore the panel that closes.
    Load_Reward& open_break() {
        next = &object("Next", nullptr, false);
        return make<Load_Reward>("Break", [&](Load_Reward& l, GameObject& self) {
            l.This_P = &self;
            l.Next_P = next;
        });
    }
    GameObject* next = nullptr;
};

TEST_F(AdBreak, InterstitialThenMediumBannerThenTheNextPanel) {
    RecordingAds& ads = recording_ads();
    Load_Reward& b = open_break();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"LoadInterstitial"}));
    // The steps add up from the opening: the interstitial is shown by 2.05 s and the medium banner
    // by 3.05 s, the break is still open at 5.95 s and has handed over by 6.05 s.
    run(2.05);
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial");
    run(1);
    EXPECT_EQ(ads.calls.back(), "ShowMediumBanner BottomLeft");
    EXPECT_TRUE(b.AD);
    run(2.9);
    EXPECT_TRUE(b.game_object().active_self());
    run(0.1);
    EXPECT_EQ(ads.calls.back(), "HideMediumBanner");
    EXPECT_FALSE(b.game_object().active_self());
    EXPECT_TRUE(next->active_self());
    EXPECT_FALSE(b.AD);
}

TEST_F(AdBreak, WithoutNetworkOrOnceShopIsSetItPassesStraightOn) {
    struct Case {
        const char* what;
        NetworkReachability network;
        int shop;
        bool skips;
    };
    const Case cases[] = {
        {"offline", NetworkReachability::NotReachable, 0, true},
        {"shop set", NetworkReachability::ViaLocalAreaNetwork, 1, true},
        {"carrier data", NetworkReachability::ViaCarrierDataNetwork, 0, false},
    };
    RecordingAds& ads = recording_ads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Network and shop value are set before the panel is made, because it decides while
        // opening; the checks below follow without any time passing.
        engine.device().set_reachability(c.network);
        save(keys::Shop, c.shop);
        ads.calls.clear();
        // Also points next to a new hidden panel, so the result of an earlier case cannot carry
        // over.
        Load_Reward& b = open_break();
        EXPECT_EQ(next->active_self(), c.skips);
        EXPECT_EQ(b.game_object().active_self(), !c.skips);
        EXPECT_EQ(ads.calls.empty(), c.skips);
        b.game_object().set_active(false);
    }
}

}  // namespace
}  // namespace vexo::testing
