// The save writer SIGKILLed at random moments, again and again on one save: after each
// kill the save must pass the integrity check, open cleanly and hold every acknowledged
// write. A writer that acknowledges before it writes must be caught.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/crash/save_checks.h"
#include "platform/engine/save_writer/save_steps.h"
#include "support/count_from_environment.h"
#include "support/killed_process.h"

namespace vexo::testing {
namespace {

namespace fs = std::filesystem;

// The step of an "ack N" line, or nothing for any other line.
std::optional<int64_t> acknowledged_step(const std::string& line) {
    if (!line.starts_with("ack "))
        return std::nullopt;
    return std::stoll(line.substr(4));
}

struct KillReport {
    int kills = 0;
    int64_t acknowledged = 0;
    std::vector<std::string> faults;  // "kill N: fault"
};

// Kills the writer `kills` times, each after a random number of acknowledgements (none
// too: a kill while it opens the save) and a random pause of up to 3 ms.
KillReport kill_repeatedly(const fs::path& save, int kills, bool ack_before_write, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> acks_before_kill(0, 30);
    std::uniform_int_distribution<int> pause_us(0, 3000);
    KillReport report;
    AcknowledgedSteps acknowledged;
    int64_t next_step = 1;
    for (int kill = 1; kill <= kills && report.faults.size() < 10; ++kill) {
        int64_t last_ack = 0;
        {
            std::vector<std::string> arguments = {save.string(), std::to_string(next_step)};
            if (ack_before_write)
                arguments.push_back("--ack-before-write");
            KilledProcess writer(VEXO_SAVE_WRITER, arguments);
            for (int wanted = acks_before_kill(random); wanted > 0; --wanted) {
                std::optional<std::string> line = writer.next_line();
                std::optional<int64_t> step = line ? acknowledged_step(*line) : std::nullopt;
                if (!step) {
                    report.faults.push_back(
                        fmt::format("kill {}: the writer {}", kill,
                                    line ? "printed " + *line : writer.failure()));
                    break;
                }
                acknowledged[save_steps::key_of(*step)] = last_ack = *step;
                ++report.acknowledged;
            }
            if (const int pause = random() % 2 == 0 ? 0 : pause_us(random); pause > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
            int status = 0;
            for (const std::string& line : writer.kill_and_drain(status)) {
                if (std::optional<int64_t> step = acknowledged_step(line)) {
                    acknowledged[save_steps::key_of(*step)] = last_ack = *step;
                    ++report.acknowledged;
                }
            }
            if (!WIFSIGNALED(status))
                report.faults.push_back(fmt::format("kill {}: the writer ended before it", kill));
        }
        ++report.kills;
        // The step after the last acknowledged one may have been written or not.
        const int64_t in_flight = last_ack > 0 ? last_ack + 1 : next_step;
        for (const std::string& fault : check_save(save.string(), acknowledged, in_flight))
            report.faults.push_back(fmt::format("kill {}: {}", kill, fault));
        next_step = in_flight + 1;
    }
    return report;
}

class SaveKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  fmt::format("vexo-save-kill-{}-{}", ::getpid(),
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path save() const { return folder_ / "save.db"; }

    fs::path folder_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST_F(SaveKillTest, AcknowledgedWritesSurviveRandomKills) {
    const KillReport report = kill_repeatedly(save(), 40, false, 1);
    EXPECT_EQ(report.kills, 40);
    EXPECT_GT(report.acknowledged, 100);
    EXPECT_TRUE(report.faults.empty()) << joined(report.faults);
}

// As many kills as fit in about a minute on two cores; VEXO_SAVE_KILLS sets the count.
TEST_F(SaveKillTest, LongRunAcknowledgedWritesSurviveRandomKills) {
    const int kills = count_from_environment("VEXO_SAVE_KILLS", 1000);
    const KillReport report = kill_repeatedly(save(), kills, false, 2);
    EXPECT_EQ(report.kills, kills);
    EXPECT_TRUE(report.faults.empty()) << joined(report.faults);
}

TEST_F(SaveKillTest, CatchesAWriterThatAcknowledgesBeforeWriting) {
    const KillReport report = kill_repeatedly(save(), 60, true, 3);
    ASSERT_FALSE(report.faults.empty()) << "no loss seen in " << report.kills << " kills";
    EXPECT_NE(report.faults.front().find("was lost"), std::string::npos) << report.faults.front();
}

}  // namespace
}  // namespace vexo::testing
