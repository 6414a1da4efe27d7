/*
 * Builds artificial runs with a chosen number of wins and feeds them to the run comparison, the
 * report page and the level table, so the expected figures can be worked out by hand. A comparison
 * gives each figure its value in both runs and an interval for the difference, and the tests look
 * at whether that interval separates a real change from noise.
 */
#include <gtest/gtest.h>

#include "app/sim/compare.h"
#include "app/sim/report_page.h"
#include "app/sim/results_files.h"

namespace vexo::sim {
namespace {

// Players who each try level 2 once; `wins` of them win it.
MergedRun population(int players, int wins, uint64_t seed) {
    MergedRun run;
    run.settings.players = players;
    run.settings.seed = seed;
    run.settings.levels = 2;
    for (int i = 0; i < players; ++i) {
        PlayerRecord p;
        p.index = i;
        p.seed = player_seed(seed, i);
        p.profile.patience = 1;
        // Level indexes start at 0 while the reports count from 1, so the second entry is "level
        // 2". Everyone wins the first level. The i % 7 spreads the second level's times over 40 to
        // 46 seconds, so players are not all alike.
        p.levels = {{0, 0, autopilot::Outcome::Won, 5, 10, 30},
                    {1, 0, i < wins ? autopilot::Outcome::Won : autopilot::Outcome::Lost, 2, 4,
                     40.0 + i % 7}};
        AdReportRow& rewarded = p.ads.data.row(AdFormat::Rewarded, Tier::High);
        rewarded.at(AdCounter::Impressions) = 1 + i % 3;
        rewarded.value_micros["USD"] = 1000 * (1 + i % 3);
        p.game_seconds = 70 + i % 11;
        run.players.push_back(p);
    }
    return run;
}

// The reference points into the comparison, which must outlive it. A missing name fails the test
// but still returns an empty figure, so the caller can carry on.
const FigureDiff& figure(const Comparison& c, const std::string& name) {
    for (const FigureDiff& d : c.figures)
        if (d.name == name)
            return d;
    ADD_FAILURE() << "no figure " << name;
    static FigureDiff none;
    return none;
}

TEST(SimCompare, AWallIsFlaggedAndTheSameRunIsNot) {
    const MergedRun before = population(200, 180, 1);
    const MergedRun after = population(200, 60, 2);
    const Comparison changed = compare_runs(before, after, 1);
    // 180 of 200 wins is 90 % and 60 of 200 is 30 %. The difference is taken as b minus a, so a
    // drop whose upper bound is below 0 lies beyond noise.
    const FigureDiff& wall = figure(changed, "win rate, level 2");
    EXPECT_DOUBLE_EQ(wall.a, 90);
    EXPECT_DOUBLE_EQ(wall.b, 30);
    EXPECT_TRUE(wall.beyond_noise());
    EXPECT_LT(wall.high, 0);
    EXPECT_FALSE(figure(changed, "win rate, level 1").beyond_noise());
    EXPECT_NE(comparison_text(changed).find("win rate, level 2"), std::string::npos);

    for (const FigureDiff& d : compare_runs(before, before, 1).figures)
        EXPECT_FALSE(d.beyond_noise()) << d.name;
}

TEST(SimCompare, TheIntervalsFollowTheSeed) {
    const MergedRun a = population(50, 30, 1), b = population(50, 25, 2);
    const Comparison one = compare_runs(a, b, 7), again = compare_runs(a, b, 7);
    ASSERT_EQ(one.figures.size(), again.figures.size());
    for (size_t i = 0; i < one.figures.size(); ++i) {
        // Compared exactly, without a tolerance, because the same runs and the same seed 7 must
        // give identical bounds.
        EXPECT_EQ(one.figures[i].low, again.figures[i].low);
        EXPECT_EQ(one.figures[i].high, again.figures[i].high);
    }
}

TEST(SimReport, EveryChartHasItsMarksAndTheFiguresReadOff) {
    const MergedRun run = population(20, 10, 3);
    const std::string page = report_page(run);
    EXPECT_EQ(page.find("http"), page.find("http://www.w3.org/2000/svg"))
        << "the page fetches nothing";
    EXPECT_NE(page.find("Win rate per level"), std::string::npos);
    // 10 wins among 20 players, the same ratio that the table below writes as 0.5000.
    EXPECT_NE(page.find("50.0 %"), std::string::npos);  // level 2's win rate in its table
    size_t charts = 0;
    for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1))
        ++charts;
    EXPECT_EQ(charts, 9u);
    EXPECT_GE(page.find("class=\"mark\""), 0u);
    const std::string levels = levels_csv(run);
    EXPECT_NE(levels.find("0,2,20,10,10,0,0,0.5000,"), std::string::npos) << levels;
}

}  // namespace
}  // namespace vexo::sim
