/*
 * Plays the gameplay scene with the autopilot and checks what it records and presses when a level
 * is won, lost, stopped or never ends. The tests force an ending through the game manager, by
 * adding score or dealing damage, then run frames until the pilot's answer loads another scene.
 * What happened is read from the run summary: one record per level, and a route of named steps
 * whose last entries are the outcome and the button pressed. Further tests leave the pilot to
 * close a pickup offer and to fight unaided.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "autopilot_fixture.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "world/coin.h"

namespace vexo::testing {
namespace {

// The route without the ad offers met on the way ("watched 2X COINS" and the like), for
// checks of where the route went.
std::vector<std::string> without_offers(const std::vector<std::string>& route) {
    // Dropping the offers puts the outcome right before the button again: "won", "watched 2X
    // COINS", "Next" becomes "won", "Next". The tests rely on that when they read the last two
    // steps.
    std::vector<std::string> out;
    for (const std::string& step : route)
        if (!step.starts_with("watched ") && !step.starts_with("skipped ") &&
            !step.starts_with("let ") && step != "sat through intro")
            out.push_back(step);
    return out;
}

// The gameplay scene at a level past the intro, with the autopilot at the controls. The
// test ends levels by itself, through the controller, to see how the pilot answers.
class AutopilotLevel : public AutopilotInPlay {
  protected:
    // Hides the base fixture's start, so the tests here give a seed and, if needed, a number of
    // levels, while the level itself stays fixed.
    void start(uint64_t seed, int levels = 0) {
        AutopilotInPlay::start({.seed = seed, .level = kLevel, .levels = levels});
    }
    const autopilot::RunSummary& summary() { return pilot->summary(); }
    std::string last_step() { return summary().route().back(); }

    static constexpr int kLevel = 2;
};

TEST_F(AutopilotLevel, StoppingInPlayCountsTheLevelSoFar) {
    start(1);
    // A kill is worth 100 on the score, so two calls stand for at least 2 kills. The pilot may add
    // its own in the half second that follows, hence the check for 2 or more.
    game().Score_Counter();
    game().Score_Counter();
    play(0.5);
    pilot->stop();
    ASSERT_EQ(summary().levels().size(), 1u);
    const autopilot::LevelRecord& record = summary().levels().back();
    EXPECT_EQ(record.outcome, autopilot::Outcome::Unfinished);
    EXPECT_EQ(record.level, kLevel);
    EXPECT_EQ(record.kills, game().S_Counter / 100) << "what the score on screen shows";
    EXPECT_GE(record.kills, 2);
    EXPECT_EQ(summary().kills(), record.kills);
    EXPECT_TRUE(pilot->finished());
    pilot->stop();
    EXPECT_EQ(summary().levels().size(), 1u) << "stopping twice counts the level once";
}

TEST_F(AutopilotLevel, AWinIsRecordedAndTheCompletePanelAnswered) {
    // Which button the pilot picks depends on the seed, so both answers are accepted. Each start
    // makes a new host and a new pilot, which is why the summary holds a single level every time
    // round.
    for (uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        start(seed);
        const int required = game().RequireScore[kLevel];
        while (game().S_Counter < required)
            game().Score_Counter();
        // Counting finished loads shows a scene change even when the name stays the same, as it
        // does when "Next" or "Restart" loads GamePlay again.
        const uint64_t loads = host->engine().scenes().loads_completed();
        // The ad break, and 2X COINS with its video when taken, come before the buttons.
        play(45, [&] { return host->engine().scenes().loads_completed() != loads; });
        ASSERT_EQ(summary().levels().size(), 1u);
        const autopilot::LevelRecord& record = summary().levels().front();
        EXPECT_EQ(record.outcome, autopilot::Outcome::Won);
        EXPECT_EQ(record.level, kLevel);
        EXPECT_GE(record.kills, required / 100);
        // The panel's next button goes on to the next level, its home button to the menu.
        const std::string& scene = host->engine().scenes().active_scene_name();
        const std::vector<std::string> route = without_offers(summary().route());
        ASSERT_GE(route.size(), 2u);
        const std::string& pressed = route[route.size() - 1];
        // The outcome has to stand directly before the button. Anything between them that is not
        // an offer would mean the pilot pressed something else on the panel first.
        EXPECT_EQ(route[route.size() - 2], "won");
        if (pressed == "Next") {
            EXPECT_EQ(scene, "GamePlay");
            // Going on saves the following level, 3 after level 2, before the scene loads again.
            EXPECT_EQ(keys::level_No.read(host->engine().store()), kLevel + 1);
        } else {
            EXPECT_EQ(pressed, "Home");
            EXPECT_EQ(scene, "MainMenu");
        }
    }
}

TEST_F(AutopilotLevel, ADeathIsALossAndTheFailPanelAnswered) {
    for (uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        start(seed);
        // Damage equal to the hero's whole health kills in one blow, whatever health the level
        // starts with.
        game().ApplyDamageToPayer(game().HP);
        const uint64_t loads = host->engine().scenes().loads_completed();
        play(20, [&] { return host->engine().scenes().loads_completed() != loads; });
        ASSERT_EQ(summary().levels().size(), 1u);
        EXPECT_EQ(summary().levels().front().outcome, autopilot::Outcome::Lost);
        const std::vector<std::string> route = without_offers(summary().route());
        ASSERT_GE(route.size(), 2u);
        EXPECT_EQ(route[route.size() - 2], "lost");
        const std::string& pressed = route.back();
        EXPECT_TRUE(pressed == "Restart" || pressed == "Home") << pressed;
        EXPECT_EQ(host->engine().scenes().active_scene_name(),
                  pressed == "Restart" ? "GamePlay" : "MainMenu");
        EXPECT_EQ(keys::level_No.read(host->engine().store()), kLevel)
            << "a loss moves no level on";
    }
}

TEST_F(AutopilotLevel, TheLastLevelOfARunEndsAtItsPanel) {
    // With a limit of one level the pilot is finished once the loss is recorded, and play returns
    // early. The panel stays unanswered, so the scene is still GamePlay.
    start(1, 1);
    game().ApplyDamageToPayer(game().HP);
    play(20);
    EXPECT_TRUE(pilot->finished());
    EXPECT_EQ(last_step(), "lost") << "nothing pressed after the last level";
    EXPECT_EQ(host->engine().scenes().active_scene_name(), "GamePlay");
}

TEST_F(AutopilotLevel, ALevelThatWillNotEndIsGivenUpThroughThePausePanel) {
    start(1);
    // With no enemies the score stands still and the hero takes no damage, so neither a win nor a
    // death can end the level and the pilot's own patience has to.
    game().Enemy_All->set_active(false);  // nothing left to fight, nothing to fight back
    // Nor a road offer to drive through: a vehicle it brings wins by running down traffic.
    GameObject* roads = host->engine().world().find_path("/RoadAds");
    ASSERT_NE(roads, nullptr);
    roads->set_active(false);
    const uint64_t loads = host->engine().scenes().loads_completed();
    // The level must have lasted more than 600 seconds when it is given up. Eleven minutes, 39,600
    // frames, leave one more minute to open the pause panel and press its button.
    play(11 * 60, [&] { return host->engine().scenes().loads_completed() != loads; });
    ASSERT_EQ(summary().levels().size(), 1u);
    EXPECT_EQ(summary().levels().front().outcome, autopilot::Outcome::Lost);
    EXPECT_GT(summary().levels().front().seconds, 600);
    const std::vector<std::string>& route = summary().route();
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route[route.size() - 2], "gave up");
    EXPECT_EQ(route.back(), "Home");
    EXPECT_EQ(host->engine().scenes().active_scene_name(), "MainMenu");
}

TEST_F(AutopilotLevel, ClosesThePickupOfferAndPlaysOn) {
    start(1);
    Engine& engine = host->engine();
    auto* pickup = engine.world().find_object_of_type<PickUp>();
    ASSERT_NE(pickup, nullptr);
    Contact touch;
    touch.other = game().Main_Player;
    // Sends the hero's touch to the pickup directly, so the test doesn't depend on the pilot
    // walking there.
    engine.world().dispatch_trigger(pickup->game_object(), touch);
    ASSERT_EQ(engine.clock().time_scale(), 0) << "the offer holds the game";
    // Game time stands still while the offer is open, yet frames still run, and the pilot has to
    // find the closing button during them.
    play(5);
    EXPECT_EQ(engine.clock().time_scale(), 1) << "closed by its button";
    const int before = game().S_Counter;
    play(30);
    EXPECT_GT(game().S_Counter, before) << "and the fight went on";
}

TEST_F(AutopilotLevel, FightsThroughTheHerosControls) {
    start(1);
    // The hero's place is copied before play, and more than one unit of distance tells walking
    // from merely being jostled on the spot.
    const Vec3 from = game().Main_Player->position();
    play(20);
    EXPECT_GT(distance(game().Main_Player->position(), from), 1.0f) << "the hero walked";
    EXPECT_GT(game().S_Counter, 0) << "and hit something";
}

}  // namespace
}  // namespace vexo::testing
