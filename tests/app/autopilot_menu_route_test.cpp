/*
 * Runs the autopilot from the start-up scene through the menus to the gameplay scene and checks
 * the way it took. One helper builds a host, lets the test prepare the save, ticks the pilot
 * before each frame, and returns the route, the saved mode and level, and the tallies of two menu
 * offers. The tests vary the save and the seed: the save decides which modes and levels are open,
 * the seed which offers are taken and which robots are looked at. Routes are compared as joined
 * text without the watched offers.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testing {
namespace {

// The route without the ad offers taken on the way ("watched yellow cover"), which the
// seed decides; the offers have tests of their own.
std::string joined(const std::vector<std::string>& steps) {
    // The separator goes in front of a step only when something was kept before it, so "Startup",
    // "watched yellow cover", "MainMenu" gives "Startup > MainMenu" with no stray arrow.
    std::string out;
    for (const std::string& step : steps)
        if (!step.starts_with("watched "))
            out += (out.empty() ? "" : " > ") + step;
    return out;
}

// Mode 0 and level 0 are real values, so -1 marks a run that never got as far as reading the save.
struct Reached {
    std::string route;
    std::vector<std::string> steps;  // with the offers
    int level_No = -1;
    int Mod_no = -1;
    autopilot::OfferTally next_mode, cover;
};

// From the start-up scene to the first frame of the gameplay scene, with the save as
// `prepare` leaves it.
Reached reach_gameplay(uint64_t seed, const std::function<void(KeyValueStore&)>& prepare) {
    HostOptions options;
    options.seed = seed;
    options.log_to_stdout = false;
    std::string error;
    auto host = Host::create(options, error);
    EXPECT_TRUE(host) << error;
    if (!host)
        return {};
    Engine& engine = host->engine();
    // The save is filled before the first scene loads, so that the start-up scene and the menus
    // already see it.
    prepare(engine.store());
    EXPECT_EQ(engine.scenes().load_now(engine.scenes().build_list().front()), "");
    autopilot::Autopilot pilot(engine, {seed, 0});
    // At most 3,600 frames, a minute of play at 60 a second. A pilot stuck in a menu then fails
    // the check below instead of hanging the test.
    for (int frame = 0; frame < 60 * 60 && engine.scenes().active_scene_name() != "GamePlay";
         ++frame) {
        pilot.tick();
        engine.step_frame();
    }
    EXPECT_EQ(engine.scenes().active_scene_name(), "GamePlay");
    // The loop ends as soon as the scene is active, before the pilot has ticked in it. Without
    // this tick the route would end at the level button and lack "GamePlay".
    pilot.tick();  // sees the new scene
    // The values follow the order of the fields in Reached. They are copies, since the host and
    // the pilot go away on return.
    return {joined(pilot.summary().route()),
            pilot.summary().route(),
            keys::level_No.read(engine.store()),
            keys::Mod_no.read(engine.store()),
            pilot.summary().offers(autopilot::Offer::NextMode),
            pilot.summary().offers(autopilot::Offer::YellowCover)};
}

TEST(AutopilotMenuRoute, AFreshSaveAcceptsThePolicyAndPlaysTheFirstLevel) {
    const Reached reached = reach_gameplay(1, [](KeyValueStore&) {});
    EXPECT_TRUE(
        reached.route.starts_with("Startup > policy accepted > MainMenu > Play > mode 0 > "
                                  "robot "))
        << reached.route;
    // The route counts levels from 1 and the save from 0, so "level 1" goes with a saved 0.
    EXPECT_TRUE(reached.route.ends_with(" > level 1 > GamePlay")) << reached.route;
    EXPECT_EQ(reached.level_No, 0);
    EXPECT_EQ(reached.Mod_no, 0);
}

TEST(AutopilotMenuRoute, PicksTheHighestOpenModeAndLevel) {
    const Reached reached = reach_gameplay(3, [](KeyValueStore& store) {
        keys::Policy.write(store, 1);
        keys::Mod_no.write(store, 2);
        // The middle number is the mode: mode 2 is open up to index 4, shown as "level 5". The 9
        // stored for mode 0 would lead to another level if the pilot read the wrong mode's
        // progress.
        keys::unlockedlevels.write(store, 2, 4);
        keys::unlockedlevels.write(store, 0, 9);  // another mode's progress
    });
    // The seed may pay for the next mode first, which then is the highest open one, with
    // no level of it played yet.
    const bool next_mode = std::find(reached.steps.begin(), reached.steps.end(),
                                     "watched next mode") != reached.steps.end();
    // A paid video opens mode 3, which has no saved progress, so the expected end changes from
    // level 5 to level 1 and the saved level from 4 to 0.
    const int mode = next_mode ? 3 : 2;
    EXPECT_TRUE(reached.route.starts_with(
        fmt::format("Startup > MainMenu > Play > mode {} > robot ", mode)))
        << "the policy was accepted before: " << reached.route;
    EXPECT_TRUE(
        reached.route.ends_with(next_mode ? " > level 1 > GamePlay" : " > level 5 > GamePlay"))
        << reached.route;
    EXPECT_EQ(reached.level_No, next_mode ? 0 : 4);
    EXPECT_EQ(reached.Mod_no, mode);
}

bool has(const std::vector<std::string>& steps, std::string_view step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

TEST(AutopilotMenuRoute, TheMenuOffersAreSometimesTakenAndPaidWithWhatTheyOpen) {
    using autopilot::OfferTally;
    int modes_taken = 0, modes_declined = 0, covers_taken = 0, covers_declined = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const Reached reached = reach_gameplay(seed, [](KeyValueStore&) {});
        if (has(reached.steps, "watched next mode")) {
            ++modes_taken;
            // A tally reads offered, watched, declined, paid. A watched offer that pays is 1, 1,
            // 0, 1 and a declined one 1, 0, 1, 0.
            EXPECT_EQ(reached.next_mode, (OfferTally{1, 1, 0, 1}));
            EXPECT_EQ(reached.Mod_no, 1) << "the mode it opened is played";
        } else {
            ++modes_declined;
            EXPECT_EQ(reached.next_mode, (OfferTally{1, 0, 1, 0}));
            EXPECT_EQ(reached.Mod_no, 0);
        }
        if (has(reached.steps, "watched yellow cover")) {
            ++covers_taken;
            EXPECT_EQ(reached.cover, (OfferTally{1, 1, 0, 1}));
        } else {
            ++covers_declined;
            EXPECT_EQ(reached.cover, (OfferTally{1, 0, 1, 0}));
        }
    }
    // Guards against a pilot that always answers the same way: twelve seeds must show both answers
    // to both offers.
    EXPECT_GT(modes_taken, 0);
    EXPECT_GT(modes_declined, 0);
    EXPECT_GT(covers_taken, 0);
    EXPECT_GT(covers_declined, 0);
}

TEST(AutopilotMenuRoute, NoVideoIsWatchedForAModeWhenEveryModeIsOpen) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const Reached reached = reach_gameplay(seed, [](KeyValueStore& store) {
            keys::Policy.write(store, 1);
            keys::Mod_no.write(store, 3);
        });
        // The offer is still met and counted, but it must be declined for all eight seeds, as
        // there is no mode left for it to open.
        EXPECT_EQ(reached.next_mode, (autopilot::OfferTally{1, 0, 1, 0}));
        EXPECT_EQ(reached.Mod_no, 3);
    }
}

TEST(AutopilotMenuRoute, TheSeedChoosesTheBrowsingAndNothingElseChangesIt) {
    const auto route = [](uint64_t seed) {
        return reach_gameplay(seed, [](KeyValueStore&) {}).route;
    };
    // Two separate runs with one seed must agree step for step, so nothing outside the seed and
    // the save may steer the pilot.
    EXPECT_EQ(route(5), route(5));
    std::vector<std::string> routes;
    for (uint64_t seed = 1; seed <= 6; ++seed)
        routes.push_back(route(seed));
    // std::unique drops only repeats that stand next to each other, so the routes are sorted
    // first. What is left counts the different ones: six equal routes would give 1 and fail.
    std::sort(routes.begin(), routes.end());
    EXPECT_GT(std::unique(routes.begin(), routes.end()) - routes.begin(), 1)
        << "some seeds browse to another robot";
}

}  // namespace
}  // namespace vexo::testing
