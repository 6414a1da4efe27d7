/*
 * Checks how the autopilot deals with rewarded ads: when a watched one counts as paid, and how it
 * answers the offers made during a level. The first part feeds timed looks to the reward watch
 * alone, without an engine. The rest plays the gameplay scene from a known coin balance, brings an
 * offer about by winning, dying or touching a road trigger, and compares the route, the offer's
 * tally and the balance. Since the seed decides the answers, many tests go through seeds until the
 * wanted answers have been seen, then require that they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "ads/placements/coin_rewards.h"
#include "ads/placements/load_reward.h"
#include "ads/placements/road_triger.h"
#include "app/autopilot/autopilot.h"
#include "app/autopilot/reward_watch.h"
#include "app/host.h"
#include "autopilot_fixture.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testing {
namespace {

using autopilot::Offer;
using autopilot::OfferTally;
using autopilot::RewardWatch;
using State = RewardWatch::State;

// ---- What counts as paid -------------------------------------------------------------

struct Look {
    // Seconds on the same clock as the watch's start, given in rising order within a case.
    double at;
    bool ad;
    bool effect;
};
struct WatchCase {
    const char* name;
    std::vector<Look> looks;  // the watch starts at 0
    State expected;
};

// Lets the test framework print a case by its name when a check fails, instead of dumping its
// bytes.
void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class AutopilotRewardWatch : public ::testing::TestWithParam<WatchCase> {};

// The state is read after the last look alone, so a case ends at the moment it is about. An
// earlier look may already have settled the watch, and later ones must then change nothing.
TEST_P(AutopilotRewardWatch, SettlesOnWhatTheScreenShows) {
    RewardWatch watch;
    watch.start(0);
    for (const Look& look : GetParam().looks)
        watch.look(look.at, look.ad, look.effect);
    EXPECT_EQ(watch.state(), GetParam().expected);
}

// An effect pays at once, but its absence needs time: with the ad gone at 6, the watch still waits
// at 7.5 and gives up at 6 + kAfterAd. With no ad at all it gives up at kNoAdPatience, and an
// effect seen at 20 comes too late to count. The names become part of the test names, so they hold
// letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotRewardWatch,
    ::testing::Values(
        WatchCase{"EffectAfterTheAd",
                  {{1, true, false}, {6, true, false}, {6.1, false, true}},
                  State::Paid},
        WatchCase{"AdPlayedButNothingChanged",
                  {{1, true, false}, {6, false, false}, {6 + RewardWatch::kAfterAd, false, false}},
                  State::Unpaid},
        WatchCase{"StillWaitingJustAfterTheAd",
                  {{1, true, false}, {6, false, false}, {7.5, false, false}},
                  State::Waiting},
        WatchCase{"NoAdEverCame",
                  {{1, false, false}, {RewardWatch::kNoAdPatience, false, false}},
                  State::Unpaid},
        // The second try of a placement comes late; the patience is for the first ad.
        WatchCase{"SecondTryPays",
                  {{7, true, false}, {12, false, false}, {12.5, false, true}},
                  State::Paid},
        WatchCase{"AnEffectAfterSettlingIsNotThisReward",
                  {{RewardWatch::kNoAdPatience, false, false}, {20, false, true}},
                  State::Unpaid}),
    [](const auto& info) { return std::string(info.param.name); });

// The pilot judges a doubling paid by the game's own rule.
TEST(AutopilotPaidDoubling, TurnsNothingIntoAHundred) {
    // Twice nothing would still be nothing and would look like an unpaid video, so an empty
    // balance becomes 100. A balance of 250 is simply doubled.
    EXPECT_EQ(placements::doubled_balance(0), 100);
    EXPECT_EQ(placements::doubled_balance(250), 500);
}

// ---- The offers in the gameplay scene --------------------------------------------------

// The gameplay scene with the autopilot at the controls and a known coin balance.
class AutopilotOffers : public AutopilotInPlay {
  protected:
    // Being above zero, the balance takes the plain doubling and not the rule for an empty one.
    static constexpr int kBalance = 40;

    // Hides the base start. The hook runs once the start-up scene is loaded and before the
    // gameplay scene, which is where a test can change the ad plan.
    void start(uint64_t seed, int level = 2, const std::function<void(Engine&)>& before = {}) {
        AutopilotInPlay::start({.seed = seed, .level = level, .before_play = before});
    }
    // Written ahead of the start-up scene, so the known balance is in place before any scene runs.
    void prepare_save(Engine& engine) override { keys::tt_coin.write(engine.store(), kBalance); }
    // Plays until the scene changes (a panel's button was pressed), at most `seconds`.
    void play_until_next_scene(double seconds) {
        // Loads are counted because the next scene may be GamePlay again, which its name would not
        // show.
        const uint64_t loads = host->engine().scenes().loads_completed();
        play(seconds, [&] { return host->engine().scenes().loads_completed() != loads; });
    }
    void win() {
        // The target is looked up for the level being played, as the tests here don't all start at
        // the same one.
        const int required = game().RequireScore[size_t(game().current_level())];
        while (game().S_Counter < required)
            game().Score_Counter();
    }
    bool route_has(std::string_view step) {
        const auto& route = pilot->summary().route();
        return std::find(route.begin(), route.end(), step) != route.end();
    }
    OfferTally tally(Offer offer) { return pilot->summary().offers(offer); }
    int balance() { return keys::tt_coin.read(host->engine().store()); }
    // The balance after the scene was left: the level's coins joined it.
    int balance_without_level_coins() {
        // With 40 saved and 15 picked up in the level, 55 after leaving gives back 40, so what
        // remains shows the offer's effect alone. It needs a finished level in the summary, since
        // front() on an empty list is undefined.
        return balance() - pilot->summary().levels().front().coins;
    }
};

TEST_F(AutopilotOffers, TwoXCoinsIsSometimesWatchedAndPaysWhenTheBalanceDoubles) {
    bool taken = false, declined = false;
    // Stops as soon as both answers have been seen. If ten seeds show just one of them, the check
    // after the loop fails.
    for (uint64_t seed = 1; seed <= 10 && !(taken && declined); ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        win();
        play_until_next_scene(60);
        const OfferTally t = tally(Offer::DoubleCoins);
        // The offer has to count once, even though its panel is on screen for many frames.
        ASSERT_EQ(t.offered, 1);
        if (route_has("watched 2X COINS")) {
            taken = true;
            EXPECT_EQ(t, (OfferTally{1, 1, 0, 1}));
            EXPECT_EQ(balance_without_level_coins(), placements::doubled_balance(kBalance));
        } else {
            declined = true;
            EXPECT_EQ(t, (OfferTally{1, 0, 1, 0}));
            EXPECT_EQ(balance_without_level_coins(), kBalance);
        }
    }
    EXPECT_TRUE(taken && declined) << "some seed watches, some seed declines";
}

TEST_F(AutopilotOffers, AVideoClosedEarlyIsWatchedButNotPaid) {
    bool taken = false;
    for (uint64_t seed = 1; seed <= 10 && !taken; ++seed) {
        SCOPED_TRACE(seed);
        // Makes ads end as closed by default, so the video plays but earns nothing. The pilot has
        // to notice this from the balance.
        start(seed, 2, [](Engine& engine) {
            engine.service<ads::MobileAds>().plan().default_end = ads::ShowEnd::Closed;
        });
        win();
        play_until_next_scene(60);
        // Seeds that decline the offer say nothing about an early close, so the next one is tried.
        if (!route_has("watched 2X COINS"))
            continue;
        taken = true;
        // Watched but not paid: the last number stays 0 where an earned reward would make it 1.
        EXPECT_EQ(tally(Offer::DoubleCoins), (OfferTally{1, 1, 0, 0}));
        EXPECT_EQ(balance_without_level_coins(), kBalance);
    }
    EXPECT_TRUE(taken);
}

TEST_F(AutopilotOffers, TheDoubleCoinsVideoIsSkippedOrLetPlay) {
    bool skipped = false, watched = false;
    for (uint64_t seed = 1; seed <= 10 && !(skipped && watched); ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        // Dying brings up the other doubling offer. Skipping its video counts as declining, and
        // letting it play counts as watching.
        game().ApplyDamageToPayer(game().HP);
        play_until_next_scene(60);
        const OfferTally t = tally(Offer::FailDouble);
        if (route_has("skipped double coins")) {
            skipped = true;
            EXPECT_EQ(t, (OfferTally{1, 0, 1, 0}));
            EXPECT_EQ(balance_without_level_coins(), kBalance);
        } else {
            watched = true;
            EXPECT_TRUE(route_has("watched double coins"));
            EXPECT_EQ(t, (OfferTally{1, 1, 0, 1}));
            EXPECT_EQ(balance_without_level_coins(), placements::doubled_balance(kBalance));
        }
    }
    EXPECT_TRUE(skipped && watched);
}

TEST_F(AutopilotOffers, TheIntroIsCutShortOnlyByAWatchedSkip) {
    bool taken = false, declined = false;
    for (uint64_t seed = 1; seed <= 10 && !(taken && declined); ++seed) {
        SCOPED_TRACE(seed);
        start(seed, 0);
        ASSERT_TRUE(game().StartCutScene->active_in_hierarchy());
        // Below zero means the intro is still running. The first frame without the cut scene sets
        // the time, and later frames leave it alone.
        double ended = -1;
        play(15, [&] {
            if (!game().StartCutScene->active_in_hierarchy() && ended < 0)
                ended = host->engine().clock().time();
            // Runs on for three seconds after the intro, so that the pilot has settled the offer
            // and written its step before the tally is read.
            return ended >= 0 && !pilot->summary().route().empty() &&
                   tally(Offer::IntroSkip).offered == 1 &&
                   host->engine().clock().time() > ended + 3;
        });
        ASSERT_GE(ended, 0) << "the intro ended";
        const OfferTally t = tally(Offer::IntroSkip);
        if (route_has("watched intro skip")) {
            taken = true;
            EXPECT_EQ(t, (OfferTally{1, 1, 0, 1}));
            // The time tells the two endings apart: a watched skip must end the intro before 7.9
            // seconds, and an intro sat through must reach that mark.
            EXPECT_LT(ended, 7.9) << "before its own end";
        } else {
            declined = true;
            EXPECT_TRUE(route_has("sat through intro"));
            EXPECT_EQ(t, (OfferTally{1, 0, 1, 0}));
            EXPECT_GE(ended, 7.9);
        }
    }
    EXPECT_TRUE(taken && declined);
}

// How long the panel's ad break lasts must not change what a seed decides there.
TEST_F(AutopilotOffers, TheEndOfALevelIsDecidedOnceHoweverLongItsPanelTakes) {
    const auto after_win = [&](uint64_t seed, float ad_break) {
        start(seed);
        // The waiting time can be changed only after start, because these components come with the
        // gameplay scene.
        for (Component* c :
             host->engine().world().find_components(Load_Reward::static_type(), true))
            static_cast<Load_Reward*>(c)->tIme = ad_break;
        win();
        play_until_next_scene(60);
        std::vector<std::string> route = pilot->summary().route();
        // Keeps the route from "won" on, as what came before it may differ between runs. If "won"
        // is absent the whole route is erased, and the size check on the first run fails.
        route.erase(route.begin(), std::find(route.begin(), route.end(), "won"));
        return route;
    };
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> quick = after_win(seed, 5);
        ASSERT_GE(quick.size(), 2u);
        // A longer break gives the pilot more ticks in front of the same panel. If it drew a new
        // decision on each tick, 9 seconds would lead to another route than 5.
        EXPECT_EQ(after_win(seed, 9), quick);
    }
}

TEST_F(AutopilotOffers, ARoadOfferIsWatchedSkippedOrLeftToRunOut) {
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 12 && seen.size() < 3; ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        // The scene has several kinds of road trigger. The one with a car is needed, because the
        // check further down waits for the hero to take the car's form.
        RoadTriger* car_offer = nullptr;
        for (Component* c : host->engine().world().find_components(RoadTriger::static_type(), true))
            if (static_cast<RoadTriger*>(c)->car)
                car_offer = static_cast<RoadTriger*>(c);
        ASSERT_NE(car_offer, nullptr);
        ASSERT_EQ(game().Main_Player->name(), "Vexo");
        Contact touch;
        touch.other = game().Main_Player;
        host->engine().world().dispatch_trigger(car_offer->game_object(), touch);
        bool became_car = false;
        // The condition serves as a look at every frame and returns false, so play isn't cut short
        // by it. The flag stays set once the form is seen, because the hero may have changed back
        // before the time is up.
        play(25, [&] {
            became_car = became_car || game().Main_Player->name() == "CarRun";
            return false;
        });
        const OfferTally t = tally(Offer::Road);
        ASSERT_EQ(t.offered, 1);
        if (route_has("skipped road offer")) {
            seen.insert("skip");
            EXPECT_EQ(t, (OfferTally{1, 0, 1, 0}));
        } else {
            seen.insert(route_has("watched road offer") ? "watch" : "run out");
            EXPECT_TRUE(route_has("watched road offer") || route_has("let road offer run out"));
            // An offer left to run out gives its reward just as a watched one does, so both have
            // the same tally and both must turn the hero into the car.
            EXPECT_EQ(t, (OfferTally{1, 1, 0, 1}));
            EXPECT_TRUE(became_car) << "the reward's form";
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Left to itself, the pilot takes a road now and then: within a few minutes of a level
// it drives into a trigger that offers another form, and the offer opens.
TEST_F(AutopilotOffers, DrivesThroughARoadTriggerNowAndThen) {
    // Counts the seeds that met a road offer. The comparison adds 1 or 0, and one seed of the
    // three may miss, since the pilot takes a road only now and then.
    int met = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        // Enemies that never come back leave the level running, so the road has its time.
        start(seed);
        game().Enemy_All->set_active(false);
        // Up to four minutes, or 14,400 frames, but play stops at the first offer, so the answer
        // to it is not part of this test.
        play(240, [&] { return tally(Offer::Road).offered > 0; });
        met += tally(Offer::Road).offered > 0;
    }
    EXPECT_GE(met, 2) << "of three seeds";
}

}  // namespace
}  // namespace vexo::testing
