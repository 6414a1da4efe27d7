/*
 * Checks the JSON-lines records of a simulation run: that one record survives a round trip through
 * text, that part files merge into a whole run, and that damaged or mismatched input is reported.
 * The tests build records with sample(), put them on disk through write_part() and a PartWriter,
 * then read them back with read_part_file() or merge_parts(). These calls return an error text, so
 * an empty string means success and faults are checked by searching that text.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "app/app_test_support.h"
#include "app/sim/merge.h"
#include "app/sim/part_file.h"

namespace vexo::sim {
namespace {

using vexo::testing::TempDir;

// Seed 5 has to agree with the 5 passed to player_seed() in sample(), so that the records fit the
// run they are filed under.
RunSettings settings_of(int64_t players) {
    RunSettings s;
    s.players = players;
    s.seed = 5;
    s.levels = 2;
    s.scenes_dir = "scenes";
    return s;
}

PlayerRecord sample(int64_t index) {
    PlayerRecord r;
    r.index = index;
    r.seed = player_seed(5, index);
    r.profile = draw_profile(r.seed, SkillMix::Mixed, AttitudeMix::Mixed);
    // A third has no exact decimal form, so the equality check on the record read back holds only
    // if the text keeps full double precision.
    r.levels = {{0, 0, autopilot::Outcome::Won, 4, 20, 31.25},
                {1, 0, autopilot::Outcome::Lost, 1, 3, 1.0 / 3}};
    r.offers[1] = {2, 1, 1, 1};
    AdReportRow& rewarded = r.ads.data.row(AdFormat::Rewarded, Tier::Medium);
    rewarded.at(AdCounter::Requests) = 4;
    rewarded.at(AdCounter::Fills) = 3;
    rewarded.at(AdCounter::NoFills) = 1;
    rewarded.at(AdCounter::Shows) = 2;
    rewarded.at(AdCounter::Impressions) = 2;
    rewarded.at(AdCounter::Rewards) = 2;
    rewarded.value_micros["USD"] = 2000;
    rewarded.latency.add(0.5);
    rewarded.latency.add(0.25);
    rewarded.unit_id = "rewarded-medium";
    r.game_seconds = 123.456789;
    r.coin_balance = 41;
    // Quotes, a comma and a newline in one text: the newline must be escaped when written, because
    // a record has to stay on one line.
    r.failure = "a \"quoted\", odd\nfailure";
    return r;
}

// Expects consecutive indexes, as the header gives only the first one and a count: {3, 4} becomes
// first 3, count 2. The function returns void because ASSERT_TRUE needs that, and a failed
// assertion leaves this helper, not the calling test.
void write_part(const std::string& path, const RunSettings& s, std::vector<int64_t> players) {
    PartWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(
        path, {s, players.empty() ? 0 : players.front(), int64_t(players.size())}, error))
        << error;
    for (int64_t i : players)
        ASSERT_TRUE(writer.write(sample(i)));
}

TEST(SimRecords, ARecordLineReadsBackToTheSameRecord) {
    const PlayerRecord r = sample(3);
    PlayerRecord back;
    ASSERT_EQ(parse_record_line(record_line(r), back), "");
    EXPECT_EQ(back, r);
    // 2000 micros of USD are 2000 / 1,000,000 = 0.002.
    EXPECT_DOUBLE_EQ(back.revenue(), 0.002);
}

TEST(SimRecords, BadRecordLinesAreNamed) {
    const struct {
        std::string line;
        std::string fault;
    } cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"index\": 1}", "a field is missing"},
        {record_line(sample(1)).replace(record_line(sample(1)).find("\"finished\""), 10,
                                        "\"vanished\""),
         "\"vanished\" is not how"},
    };
    for (const auto& c : cases) {
        PlayerRecord r;
        EXPECT_NE(parse_record_line(c.line, r).find(c.fault), std::string::npos) << c.line;
    }
}

TEST(SimRecords, ShardsMergeIntoOneRunByIndex) {
    TempDir dir;
    const RunSettings s = settings_of(5);
    // The higher indexes are written first, so the order of writing is not the order expected
    // after the merge.
    write_part(dir.path("b.jsonl"), s, {3, 4});
    write_part(dir.path("a.jsonl"), s, {0, 1, 2});
    MergedRun run;
    ASSERT_EQ(merge_parts({dir.path("")}, run), "");
    ASSERT_EQ(run.players.size(), 5u);
    for (int64_t i = 0; i < 5; ++i)
        EXPECT_EQ(run.players[size_t(i)].index, i);
}

TEST(SimRecords, MergeRefusesPartsThatAreNotOneWholeRun) {
    // In the second case players 2 and 3 fall in a gap between the parts. In the third the records
    // have no gap, and only the run's size of 4 shows that 2 and 3 are absent. In the last the
    // indexes 0 to 3 are complete, and the seed alone tells the runs apart.
    const struct {
        const char* name;
        std::vector<std::vector<int64_t>> parts;
        int64_t players;
        bool other_run;
        std::string fault;
    } cases[] = {
        {"a player twice", {{0, 1, 2}, {2, 3}}, 4, false, "player 2 is in the records twice"},
        {"a shard missing",
         {{0, 1}, {4, 5}},
         6,
         false,
         "2 of the run's 6 players are missing, the first of them players 2 to 3"},
        {"the last shard missing", {{0, 1}}, 4, false, "players 2 to 3"},
        {"another run's part", {{0, 1}, {2, 3}}, 4, true, "of another run"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (size_t k = 0; k < c.parts.size(); ++k) {
            RunSettings s = settings_of(c.players);
            if (c.other_run && k == 1)
                s.seed = 6;
            write_part(dir.path(fmt::format("part-{}.jsonl", k)), s, c.parts[k]);
        }
        MergedRun run;
        const std::string error = merge_parts({dir.path("")}, run);
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SimRecords, ALastLineCutShortByADyingWorkerIsLeftOut) {
    TempDir dir;
    const std::string path = dir.path("part.jsonl");
    write_part(path, settings_of(3), {0, 1});
    // The first 40 characters without a newline, as a write stopped midway leaves them.
    const std::string half = record_line(sample(2)).substr(0, 40);
    std::ofstream(path, std::ios::app | std::ios::binary) << half;
    PartFile part;
    ASSERT_EQ(read_part_file(path, part), "");
    EXPECT_TRUE(part.cut_short);
    EXPECT_EQ(part.records.size(), 2u);
    // A broken line in the middle is a fault, with its line number.
    std::ofstream(path, std::ios::app | std::ios::binary) << "\n" << record_line(sample(2)) << "\n";
    EXPECT_NE(read_part_file(path, part).find("part.jsonl:4:"), std::string::npos);
}

}  // namespace
}  // namespace vexo::sim
