/*
 * Plays simulated players against a one-level run and checks that a player's record follows from
 * the run and the player's index alone.
 */
#include <gtest/gtest.h>

#include "app/sim/player_run.h"
#include "app/sim/run_settings.h"

namespace vexo::sim {
namespace {

PreparedRun one_level_run(std::vector<std::pair<std::string, std::string>> overrides = {}) {
    RunSettings settings;
    settings.players = 10;
    settings.seed = 11;
    settings.levels = 1;
    settings.scenes_dir = "scenes";
    settings.settings_path = "config/settings.json";
    settings.overrides = std::move(overrides);
    PreparedRun run;
    // prepare_run returns an empty string on success and a message otherwise, which gtest then
    // prints.
    EXPECT_EQ(prepare_run(settings, run), "");
    return run;
}

TEST(SimPlayerRun, APlayerDoesNotDependOnThePlayersBeforeItInTheProcess) {
    const PreparedRun run = one_level_run();
    const PlayerRecord alone = play_player(run, 7);
    // Plays players 0 to 6 in between, so state they leave in the process would show up in the
    // second record of player 7.
    for (int64_t i = 0; i < 7; ++i)
        play_player(run, i);
    const PlayerRecord after = play_player(run, 7);
    EXPECT_EQ(alone.end, PlayerEnd::Finished) << alone.failure;
    EXPECT_EQ(alone.levels.size(), 1u);
    EXPECT_EQ(record_line(alone), record_line(after));
}

TEST(SimPlayerRun, ARecordCarriesTheSeedAndProfileThatReplayIt) {
    const PreparedRun run = one_level_run();
    const PlayerRecord r = play_player(run, 3);
    ASSERT_EQ(r.end, PlayerEnd::Finished) << r.failure;
    EXPECT_EQ(r.index, 3);
    // The 11 is the run seed set in one_level_run and has to change together with it.
    EXPECT_EQ(r.seed, player_seed(11, 3));
    EXPECT_EQ(r.profile, draw_profile(r.seed, SkillMix::Mixed, AttitudeMix::Mixed));
    EXPECT_GT(r.game_seconds, 0);
    EXPECT_GT(r.ads.total(AdCounter::Requests), 0);
}

TEST(SimPlayerRun, AnOverrideReachesEveryLevelThePlayerLoads) {
    // A required score no one reaches: the level cannot be won, so the player loses it
    // by giving up, however often it is loaded.
    const PreparedRun run = one_level_run({{"Game_Manager.RequireScore[0]", "1000000"}});
    const PlayerRecord r = play_player(run, 0);
    // Without this check an empty list would skip the loop below and the test would pass without
    // having tested anything.
    ASSERT_FALSE(r.levels.empty()) << r.failure;
    for (const auto& level : r.levels)
        EXPECT_NE(level.outcome, autopilot::Outcome::Won);
}

}  // namespace
}  // namespace vexo::sim
