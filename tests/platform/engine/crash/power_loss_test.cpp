// The save through a power loss at a random moment: the machine dies at a random write
// or sync of the store (opening the save, a write, a checkpoint), the unsynced writes are
// lost in part or whole, and the save must still pass the integrity check, open cleanly
// and hold every write the store had acknowledged.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "platform/engine/crash/power_loss_vfs.h"
#include "platform/engine/crash/save_checks.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_writer/save_steps.h"

namespace vexo::testing {
namespace {

namespace fs = std::filesystem;
using Loss = PowerLossVfs::Loss;

class PowerLossTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  fmt::format("vexo-power-loss-{}-{}", ::getpid(),
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string fresh_save(int round) const {
        const fs::path save = folder_ / fmt::format("save-{}.db", round);
        return save.string();
    }

    fs::path folder_;
};

struct Round {
    int64_t acknowledged = 0;
    bool died_during_writes = false;
    std::vector<std::string> faults;
};

// One save's life: written through the VFS until the machine dies (at a random operation,
// or after the last write if that comes first), then power comes back with `loss`.
Round lose_power_once(const std::string& save, uint32_t seed, Loss loss) {
    std::mt19937 random(seed);
    Round round;
    AcknowledgedSteps acknowledged;
    std::optional<int64_t> in_flight;
    PowerLossVfs vfs(random());
    // About 3 operations a write (log frame, sync, and a checkpoint's every 40).
    vfs.die_at_operation(std::uniform_int_distribution<uint64_t>(1, 500)(random));
    {
        std::vector<std::string> told;
        std::unique_ptr<KeyValueStore> store =
            KeyValueStore::open(save, [&told](const std::string& line) { told.push_back(line); });
        for (int64_t step = 1; step <= 150 && !vfs.dead(); ++step) {
            in_flight = step;
            const std::string key = save_steps::key_of(step);
            const auto value = save_steps::value_of(step);
            if (const auto* number = std::get_if<int32_t>(&value))
                store->set_int(key, *number);
            else
                store->set_string(key, std::get<std::string>(value));
            if (step % save_steps::kFlushEvery == 0)
                store->flush();
            if (vfs.dead())
                break;
            acknowledged[key] = step;
            in_flight.reset();
            ++round.acknowledged;
        }
        round.died_during_writes = vfs.dead();
        vfs.die_now();
        // While power lasted, the store had nothing to complain about.
        if (!round.died_during_writes)
            for (const std::string& line : told)
                round.faults.push_back("before the loss: " + line);
    }
    vfs.restore_power(loss);
    for (const std::string& fault : check_save(save, acknowledged, in_flight))
        round.faults.push_back(fault);
    return round;
}

struct LossCase {
    const char* name;
    Loss loss;
};

class PowerLossKindTest : public PowerLossTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(PowerLossKindTest, EveryAcknowledgedWriteSurvives) {
    constexpr int kRounds = 60;
    int died_during_writes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string save = fresh_save(round);
        const Round result = lose_power_once(save, 1000 * round + 7, GetParam().loss);
        died_during_writes += result.died_during_writes ? 1 : 0;
        for (const std::string& fault : result.faults)
            ADD_FAILURE() << "round " << round << " (" << result.acknowledged
                          << " writes acknowledged): " << fault;
    }
    // The losses must land among the writes, not only after them.
    EXPECT_GT(died_during_writes, kRounds / 2);
}

INSTANTIATE_TEST_SUITE_P(Losses, PowerLossKindTest,
                         ::testing::Values(LossCase{"Everything", Loss::Everything},
                                           LossCase{"Nothing", Loss::Nothing},
                                           LossCase{"RandomPart", Loss::RandomPart},
                                           LossCase{"RandomPartGarbled", Loss::RandomPartGarbled}),
                         [](const auto& info) { return std::string(info.param.name); });

// The VFS itself: a database that never syncs loses its rows to a power loss, and one that
// syncs keeps them. Without this the tests above could pass on a VFS that loses nothing.
TEST_F(PowerLossTest, TheVfsLosesWhatWasNeverSynced) {
    struct Case {
        const char* synchronous;
        bool row_kept;
    };
    for (const Case& c : {Case{"OFF", false}, Case{"FULL", true}}) {
        const std::string path = (folder_ / fmt::format("plain-{}.db", c.synchronous)).string();
        {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t (x)", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        }
        PowerLossVfs vfs(1);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        const std::string sql =
            fmt::format("PRAGMA synchronous={}; INSERT INTO t VALUES (42)", c.synchronous);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        vfs.die_now();
        sqlite3_close(db);
        vfs.restore_power(Loss::Everything);

        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_column_int(count, 0), c.row_kept ? 1 : 0) << c.synchronous;
        sqlite3_finalize(count);
        sqlite3_close(db);
    }
}

}  // namespace
}  // namespace vexo::testing
