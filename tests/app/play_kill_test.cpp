// `vexo play --autopilot` SIGKILLed at random moments, again and again on one save: the
// save stays readable, and what the status lines showed as done before the kill is kept.
// A level's coins are paid into the balance when the level is left, so once a line of
// another scene or level follows, the balance holds at least the coins the level's last
// line showed; and a level is shown only once the levels before it are won.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "app_test_support.h"
#include "support/count_from_environment.h"
#include "support/killed_process.h"
#include "vexo_process.h"

namespace vexo::testing {
namespace {

// What the status lines showed as done, over every run on the save.
class ShownProgress {
  public:
    void read(const std::string& line) {
        static const std::regex status(
            R"(^Vexo \| (\w+) \| [0-9.]+ s(?: \| level (\d+) \| .* \| coins (-?\d+) \| .*)?$)");
        std::smatch match;
        if (!std::regex_match(line, match, status))
            return;
        const bool in_level = match[2].matched;
        const int level = in_level ? std::stoi(match[2]) : 0;
        if (level_ != 0 && (!in_level || level != level_))
            paid_ = std::max(paid_, coins_);  // the level was left: its coins were paid
        level_ = level;
        if (in_level) {
            coins_ = std::stoll(match[3]);
            highest_level_ = std::max(highest_level_, level);
        }
    }
    void killed() { level_ = 0; }  // what the killed level held was never paid

    int64_t paid() const { return paid_; }
    int highest_level() const { return highest_level_; }

  private:
    int level_ = 0;  // the level the last line showed, 0 outside one
    int64_t coins_ = 0;
    int64_t paid_ = 0;
    int highest_level_ = 0;
};

// The faults of the save after a kill, as `vexo prefs list --json` reads it.
std::vector<std::string> check_save(const std::string& save, const ShownProgress& shown) {
    const ProcessResult listed = run_vexo({"prefs", "--save", save, "list", "--json"});
    if (listed.exit_code != 0)
        return {fmt::format("prefs list exits {}: {}", listed.exit_code, listed.err)};
    const nlohmann::json prefs = nlohmann::json::parse(listed.out, nullptr, false);
    if (!prefs.is_object())
        return {"prefs list printed no JSON object: " + listed.out};
    std::vector<std::string> faults;
    const int64_t balance = prefs.value("tt_coin", 0);
    if (balance < shown.paid())
        faults.push_back(
            fmt::format("the balance is {}, but {} coins were shown paid", balance, shown.paid()));
    // unlockedlevels<mode> counts the levels won in that mode.
    int64_t won = 0;
    for (const auto& [key, value] : prefs.items())
        if (key.starts_with("unlockedlevels") && value.is_number_integer())
            won = std::max<int64_t>(won, value.get<int64_t>());
    if (won < shown.highest_level() - 1)
        faults.push_back(fmt::format("{} level(s) won in the save, but level {} was shown", won,
                                     shown.highest_level()));
    return faults;
}

// Kills the autopilot `kills` times, each after a random number of status lines (a line
// is a second of game time).
void kill_play_repeatedly(int kills, uint32_t seed) {
    TempDir folder;
    const std::string save = folder.path("save.db");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lines_before_kill(1, 300);
    ShownProgress shown;
    for (int kill = 1; kill <= kills; ++kill) {
        {
            KilledProcess play(VEXO_PROGRAM, {"play", "--autopilot", "--headless", "--fast",
                                              "--seed", std::to_string(kill), "--save", save});
            for (int wanted = lines_before_kill(random); wanted > 0; --wanted) {
                std::optional<std::string> line = play.next_line();
                ASSERT_TRUE(line) << "kill " << kill << ": vexo play " << play.failure();
                shown.read(*line);
            }
            int status = 0;
            for (const std::string& line : play.kill_and_drain(status))
                shown.read(line);
            ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": it ended by itself";
        }
        shown.killed();
        for (const std::string& fault : check_save(save, shown))
            ADD_FAILURE() << "kill " << kill << ": " << fault;
    }
    // The runs got somewhere: past a level, with coins paid.
    EXPECT_GT(shown.highest_level(), 1);
    EXPECT_GT(shown.paid(), 0);
}

TEST(PlayKillTest, ProgressShownBeforeAKillIsKept) {
    kill_play_repeatedly(4, 1);
}

// The long run, labelled slow; VEXO_PLAY_KILLS sets the count. Under the sanitizers the
// game plays many times slower, so the count stays modest.
TEST(AutopilotKillTest, LongRunProgressShownBeforeAKillIsKept) {
    kill_play_repeatedly(count_from_environment("VEXO_PLAY_KILLS", 12), 2);
}

}  // namespace
}  // namespace vexo::testing
