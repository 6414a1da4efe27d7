/*
 * Runs the built program's `sim` command as a child process and judges it by exit code, printed
 * text and result files. One test compares the files of a run across job counts and merged shards,
 * one feeds it bad arguments, and one kills a worker midway. Each test works in its own TempDir,
 * and the `--out` folders inside it are what the comparisons read.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_test_support.h"
#include "app/vexo_process.h"

namespace vexo::testing {
namespace {

const char* const kResultFiles[] = {"players.csv", "levels.csv", "ads.json", "report.html",
                                    "players.jsonl"};

// The players, levels and seed are fixed here so that runs differ only in `out` and in the options
// added by `more`; otherwise their files could not be compared.
std::vector<std::string> run_args(const std::string& out, std::vector<std::string> more) {
    std::vector<std::string> args = {"sim",    "--players", "6",       "--levels", "1",
                                     "--seed", "21",        "--quiet", "--out",    out};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

void expect_same_results(const std::string& a, const std::string& b) {
    for (const char* name : kResultFiles) {
        const std::string left = TempDir::read(a + "/" + name);
        // Two empty texts would compare equal, so the left one must have content for the next
        // check to mean anything.
        EXPECT_FALSE(left.empty()) << a << "/" << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not the full
        // text of both files.
        EXPECT_TRUE(left == TempDir::read(b + "/" + name)) << name << " differs";
    }
}

TEST(SimProcess, ResultsAreTheSameWhateverTheJobsAndShards) {
    TempDir dir;
    const ProcessResult one = run_vexo(run_args(dir.path("one"), {"--jobs", "1"}));
    ASSERT_EQ(one.exit_code, 0) << one.err;
    EXPECT_NE(one.out.find("6 players: 6 finished"), std::string::npos) << one.out;
    const ProcessResult four = run_vexo(run_args(dir.path("four"), {"--jobs", "4"}));
    ASSERT_EQ(four.exit_code, 0) << four.err;
    // Matching results are not enough: a run that lost a worker and recovered would mention it on
    // stderr.
    EXPECT_EQ(four.err.find("worker process"), std::string::npos) << four.err;
    expect_same_results(dir.path("one"), dir.path("four"));

    std::vector<std::string> merge = {"sim", "merge"};
    // Shards are numbered from 0, so 6 players in 3 shards give 0/3 players 0 and 1, 1/3 players 2
    // and 3, and 2/3 players 4 and 5. Each shard gets its own folder, which is handed to the merge
    // as an input.
    for (int k = 0; k < 3; ++k) {
        const std::string shard_dir = dir.path(fmt::format("shard{}", k));
        const ProcessResult shard =
            run_vexo(run_args(shard_dir, {"--jobs", "2", "--shard", fmt::format("{}/3", k)}));
        ASSERT_EQ(shard.exit_code, 0) << shard.err;
        merge.push_back(shard_dir);
    }
    merge.insert(merge.end(), {"--out", dir.path("merged")});
    const ProcessResult merged = run_vexo(merge);
    ASSERT_EQ(merged.exit_code, 0) << merged.err;
    expect_same_results(dir.path("one"), dir.path("merged"));
    // A merge short of a shard names the players missing.
    const ProcessResult short_of_one =
        run_vexo({"sim", "merge", dir.path("shard0"), dir.path("shard2"), "--out", dir.path("x")});
    EXPECT_EQ(short_of_one.exit_code, 2);
    // Shard 1 was left out, and it held exactly these two players.
    EXPECT_NE(short_of_one.err.find("players 2 to 3"), std::string::npos) << short_of_one.err;
}

TEST(SimProcess, BadInputIsOneLineAndExitTwoBeforeAnythingRuns) {
    TempDir dir;
    // Valid JSON with a text where a latency belongs, so the refusal comes from the plan's content
    // and not from its syntax.
    const std::string bad_plan = dir.write("plan.json", "{\"default\": {\"latency\": \"soon\"}}");
    // The shard cases cover an index equal to the count (3/3, where 2/3 is the last), a text
    // without a slash, and 3 shards for 2 players, which would leave one with nobody to play.
    const struct {
        std::vector<std::string> args;
        std::string fault;
    } cases[] = {
        {{"--players", "0"}, "--players 0: give 1 or more players"},
        {{"--players", "4", "--shard", "3/3"}, "--shard 3/3"},
        {{"--players", "4", "--shard", "1of2"}, "--shard 1of2"},
        {{"--players", "2", "--shard", "0/3"}, "more shards than the 2 players"},
        {{"--players", "4", "--override", "Nobody.speed", "3"},
         "unknown component type \"Nobody\""},
        {{"--players", "4", "--override", "Game_Manager.nothing", "3"},
         "unknown field \"nothing\" of Game_Manager"},
        {{"--players", "4", "--override", "Game_Manager", "3"}, "is not TYPE.FIELD"},
        {{"--players", "4", "--ads", bad_plan}, "--ads " + bad_plan},
        {{"--players", "4", "--ads", dir.path("none.json")}, "none.json"},
        {{"--players", "4", "--skill", "expert"}, "--skill expert: give low, mid, high or mixed"},
        {{"--players", "4", "--ad-attitude", "angry"}, "--ad-attitude angry"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"sim", "--quiet", "--out", dir.path("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run_vexo(args);
        EXPECT_EQ(r.exit_code, 2) << c.fault;
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
        // One newline means one line of error: a second message or a usage text would raise the
        // count.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The output folder must not even have been created, which shows that the arguments were
        // checked before the run began.
        EXPECT_FALSE(std::filesystem::exists(dir.path("out"))) << c.fault;
    }
}

// Players are 0, 1 and 2, and the worker dies on player 1. The command still exits with 0, since a
// lost player is a result to report and not a failure of the run.
TEST(SimProcess, AWorkerThatDiesCostsOnlyThePlayerItWasOn) {
    TempDir dir;
    const ProcessResult r = run_vexo({"sim", "--players", "3", "--levels", "1", "--jobs", "1",
                                      "--quiet", "--abort-at", "1", "--out", dir.path("out")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("2 finished, 0 quit, 1 failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("replay: vexo play --headless --fast --save :memory: --seed"),
              std::string::npos);
    const std::string players = TempDir::read(dir.path("out/players.csv"));
    // The leading newline ties the match to the start of a row, so a 1 in another column cannot
    // satisfy it.
    EXPECT_NE(players.find("\n1,"), std::string::npos);
    EXPECT_NE(players.find("failed,0,0,0"), std::string::npos) << players;
    EXPECT_NE(players.find("killed by signal 9"), std::string::npos) << players;
    // With a single job, player 2 comes after the crash, so this row exists only if the work was
    // taken up again.
    EXPECT_NE(players.find("\n2,"), std::string::npos) << "the run went on after the crash";
}

}  // namespace
}  // namespace vexo::testing
