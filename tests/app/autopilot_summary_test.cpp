/*
 * Feeds levels, route steps and offers into a RunSummary, then reads them back through its
 * counters and by searching the text of its table. Each test starts from an empty summary, so the
 * expected totals follow from the calls just above them. The searches take in the spacing and the
 * line ends, so a change of column width breaks them as surely as a wrong number.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/autopilot/run_summary.h"

namespace vexo::testing {
namespace {

using autopilot::Outcome;
using autopilot::RunSummary;

TEST(AutopilotSummary, TotalsTheLevelsAndShowsThemByTheirButtonNumber) {
    RunSummary summary;
    summary.add_level({0, 0, Outcome::Won, 3, 30, 20.5});
    summary.add_level({1, 0, Outcome::Lost, 2, 10, 41.25});
    summary.add_level({1, 0, Outcome::Won, 5, 0, 30});
    // 123.45 has no exact binary form and its nearest double lies slightly above, so one decimal
    // gives 123.5. The 41.25 above is exact, a true tie, and goes to the even digit: 41.2.
    summary.set_game_time(123.45);
    EXPECT_EQ(summary.won(), 2);
    EXPECT_EQ(summary.lost(), 1);
    // Lost levels count too: 3 + 2 + 5 kills and 30 + 10 + 0 coins.
    EXPECT_EQ(summary.kills(), 10);
    EXPECT_EQ(summary.coins(), 40);
    const std::string table = summary.table();
    EXPECT_NE(table.find("levels played   3\n"), std::string::npos) << table;
    EXPECT_NE(table.find("game time       123.5 s\n"), std::string::npos) << table;
    // Level index 0 is the button "1".
    EXPECT_NE(table.find("    1      1     0  won             3     30    20.5 s\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("    2      2     0  lost            2     10    41.2 s\n"),
              std::string::npos)
        << table;
}

TEST(AutopilotSummary, ALevelStoppedInPlayCountsWithWhatItHadSoFar) {
    RunSummary summary;
    summary.add_level({0, 0, Outcome::Won, 3, 30, 20.5});
    summary.add_level({1, 0, Outcome::Unfinished, 2, 10, 7});
    EXPECT_EQ(summary.won(), 1);
    EXPECT_EQ(summary.lost(), 0);
    EXPECT_EQ(summary.unfinished(), 1);
    // The unfinished level is left out of ended(), yet its 2 kills and 10 coins are in the totals
    // below.
    EXPECT_EQ(summary.ended(), 1) << "--levels counts only levels that ended";
    EXPECT_EQ(summary.kills(), 5);
    EXPECT_EQ(summary.coins(), 40);
    const std::string table = summary.table();
    EXPECT_NE(table.find("levels played   2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("unfinished      1\n"), std::string::npos) << table;
    EXPECT_NE(table.find("kills           5\n"), std::string::npos) << table;
    EXPECT_NE(table.find("    2      2     0  unfinished      2     10     7.0 s\n"),
              std::string::npos)
        << table;
    EXPECT_EQ(RunSummary().table().find("unfinished"), std::string::npos)
        << "no such row when every level ended";
}

TEST(AutopilotSummary, TheRouteWrapsBetweenStepsAndKeepsEveryStep) {
    RunSummary summary;
    // Without steps the route is a dash rather than an empty text.
    EXPECT_EQ(summary.route_text(), "-");
    const std::vector<std::string> steps = {
        "Startup", "policy accepted", "MainMenu", "Play", "mode 0",   "robot 2",
        "level 1", "GamePlay",        "won",      "Next", "GamePlay", "lost",
        "Restart", "GamePlay"};
    for (const std::string& step : steps)
        summary.add_step(step);
    EXPECT_EQ(summary.route(), steps);
    // The width is 40 and the indent 4. The first line comes back without its indent, so it may
    // hold 36 characters, while later lines carry their 4 spaces within the 40.
    const std::string text = summary.route_text(40, 4);
    std::istringstream lines(text);
    std::string line, joined;
    bool first = true;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size() + (first ? 4 : 0), 40u) << line;
        if (!first) {
            ASSERT_EQ(line.rfind("    ", 0), 0u) << "continuations are indented: " << line;
            // Dropping 3 of the 4 spaces turns a break such as "Play >" and "    mode 0" back into
            // "Play > mode 0", which can be compared with the unwrapped route.
            line.erase(0, 3);  // one space stands between the joined steps
        }
        joined += line;
        first = false;
    }
    // Shows that at least one line was read, as the checks in the loop would pass unseen on an
    // empty text.
    EXPECT_FALSE(first);
    std::string expected;
    for (const std::string& step : steps)
        expected += (expected.empty() ? "" : " > ") + step;
    EXPECT_EQ(joined, expected) << "a wrap splits only after a \" >\"";
}

TEST(AutopilotSummary, AnEmptyRunStillPrintsItsTotals) {
    const std::string table = RunSummary().table();
    EXPECT_NE(table.find("levels played   0\n"), std::string::npos);
    // The word comes from the heading of the level rows, which goes away together with them.
    EXPECT_EQ(table.find("outcome"), std::string::npos) << "no rows without levels";
}

TEST(AutopilotSummary, ShowsARowPerKindOfOfferMetAndNoneForTheOthers) {
    using autopilot::Offer;
    RunSummary summary;
    EXPECT_EQ(summary.table().find("offered"), std::string::npos) << "no offer met, no table";
    for (int i = 0; i < 3; ++i)
        summary.offer_seen(Offer::IntroSkip);
    // The three offers seen split into two taken and one declined, printed as watched and skipped.
    // Paid is counted by its own call, so it may be lower than taken.
    summary.offer_taken(Offer::IntroSkip);
    summary.offer_taken(Offer::IntroSkip);
    summary.offer_declined(Offer::IntroSkip);
    summary.offer_paid(Offer::IntroSkip);
    summary.offer_seen(Offer::DoubleCoins);
    summary.offer_declined(Offer::DoubleCoins);
    const std::string table = summary.table();
    // The adjacent literals form one string, so the heading and both rows must follow each other
    // directly, with no row for another offer between them.
    EXPECT_NE(table.find("  offer           offered  watched  skipped  paid\n"
                         "  intro skip            3        2        1     1\n"
                         "  2X COINS              1        0        1     0\n"),
              std::string::npos)
        << table;
    EXPECT_EQ(table.find("road offer"), std::string::npos) << table;
    EXPECT_EQ(summary.offers(Offer::IntroSkip), (autopilot::OfferTally{3, 2, 1, 1}));
}

}  // namespace
}  // namespace vexo::testing
