/*
 * Tests how Game_Manager turns the coins of a level into saved balances, when it forces the save
 * to disk, and how the sums behave at the ends of the 32-bit range. The usual course is to create
 * an Engine, add the component, step one frame, pick up coins, then deactivate the object or
 * destroy the engine and read the keys. Tests about the file itself use temp_save() and
 * open_store(); the others work on the engine's own store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "gameplay/coin_balance.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo {
namespace {

// Named after the running test, so tests do not share a save. Calling it again within one test
// gives the same path and wipes the folder, so each round of a loop starts empty.
std::string temp_save() {
    auto dir = std::filesystem::temp_directory_path() /
               ("vexo_gm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / "save.db").string();
}

// A line reported by the store fails the test, so a problem with the file cannot pass unnoticed.
std::unique_ptr<KeyValueStore> open_store(const std::string& path) {
    return KeyValueStore::open(path, [](const std::string& line) { ADD_FAILURE() << line; });
}

// Leaving the level by quitting the run (the engine going away) saves the level's coins
// just as a scene change does.
TEST(GameManagerCoins, QuittingTheRunSavesTheLevelsCoins) {
    const std::string path = temp_save();
    {
        // The inner scope closes this store before the engine opens the same file.
        auto store = open_store(path);
        keys::tt_coin.write(*store, 100);
        keys::level_No.write(*store, 3);
    }
    {
        Engine engine;
        engine.set_store(open_store(path));
        auto& game = engine.world().create_object("GameManager").add_component<Game_Manager>();
        engine.step_frame();
        // The balance was saved before the component existed; after its first frame it shows here
        // as the starting value.
        EXPECT_EQ(game.coins, 100);
        game.Add_Coins();
        game.Add_Coins();
        EXPECT_EQ(game.coins, 120);
        // Another part of the game adds to the saved total meanwhile.
        keys::tt_coin.write(engine.store(), 150);
    }
    auto store = open_store(path);
    // Each Add_Coins() is worth 10, so the level earned 20. Writing back the 120 held by the
    // component would lose the reward saved meanwhile; adding 20 to the current 150 keeps both.
    EXPECT_EQ(keys::tt_coin.read(*store), 170) << "the level's 20 coins on top of 150";
    // The file is closed before its folder is removed.
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// A level won and a level's coins paid are checkpointed at once: the save file alone then
// holds them, its write-ahead log emptied.
TEST(GameManagerSaving, WinningAndPayingCheckpointTheSave) {
    struct Moment {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*happen)(Game_Manager&);
    };
    for (const Moment& moment :
         {Moment{"level won", [](Game_Manager& game) { game.Comp_CutScene_Dely(); }},
          Moment{"coins paid", [](Game_Manager& game) { game.game_object().set_active(false); }}}) {
        const std::string path = temp_save();
        const auto log_bytes = [&] {
            // A missing log file counts as empty, since the error code is set and 0 is returned.
            std::error_code ec;
            const auto size = std::filesystem::file_size(path + "-wal", ec);
            return ec ? 0 : size;
        };
        {
            Engine engine;
            engine.set_store(open_store(path));
            auto& game = engine.world().create_object("GameManager").add_component<Game_Manager>();
            engine.step_frame();
            game.Add_Coins();
            keys::Score.write(engine.store(), 1);
            // Without this check an empty log later on would prove nothing, as it might have been
            // empty from the start.
            ASSERT_GT(log_bytes(), 0u) << moment.name << ": the write is in the log first";
            moment.happen(game);
            // Measured while the engine still has the store open, so closing the file cannot be
            // what emptied the log.
            EXPECT_EQ(log_bytes(), 0u) << moment.name;
        }
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
}

TEST(GameManagerCoins, ReEnablingDoesNotCountTheSameCoinsTwice) {
    Engine engine;
    auto& game = engine.world().create_object("GameManager").add_component<Game_Manager>();
    engine.step_frame();
    game.Add_Coins();
    game.game_object().set_active(false);
    EXPECT_EQ(keys::tt_coin.read(engine.store()), 10);
    game.game_object().set_active(true);
    game.game_object().set_active(false);
    // The 10 coins were paid at the first deactivation. A second payment would make this 20.
    EXPECT_EQ(keys::tt_coin.read(engine.store()), 10);
}

// The level's coins go to the play balance and to the robot shop's balance, on top of what
// they hold when the level is left, each held at the largest 32-bit value.
struct LeavingCase {
    const char* name;
    int32_t tt_coin, total_coins;  // written while the level runs, as rewards elsewhere do
    int32_t expected_tt_coin, expected_total_coins;
};

class GameManagerLeaving : public ::testing::TestWithParam<LeavingCase> {};

// The balances are written after the level has started, so the expected sums come out only if the
// component reads them again on leaving.
TEST_P(GameManagerLeaving, AddsTheLevelsCoinsToBothBalances) {
    const LeavingCase& c = GetParam();
    Engine engine;
    auto& game = engine.world().create_object("GameManager").add_component<Game_Manager>();
    engine.step_frame();
    game.Add_Coins();
    game.Add_Coins();
    keys::tt_coin.write(engine.store(), c.tt_coin);
    keys::TotalCoins.write(engine.store(), c.total_coins);
    game.game_object().set_active(false);
    EXPECT_EQ(keys::tt_coin.read(engine.store()), c.expected_tt_coin);
    EXPECT_EQ(keys::TotalCoins.read(engine.store()), c.expected_total_coins);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Each case adds 20. For kMax - 5 the sum would pass the limit by 15 and is held at kMax, while
// the other balance still goes from 5 to 25: one reaching its limit does not hold back the other.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerLeaving,
                         ::testing::Values(LeavingCase{"FromNothing", 0, 0, 20, 20},
                                           LeavingCase{"OnTopOfEach", 150, 35, 170, 55},
                                           LeavingCase{"ShopBalanceNearTheTop", 5, kMax - 5, 25,
                                                       kMax},
                                           LeavingCase{"PlayBalanceAtTheTop", kMax, 0, kMax, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2X COINS doubles the balance, so ordinary play reaches the top of the range.
TEST(GameManagerCoins, PickingUpCoinsStopsAtTheLargestBalance) {
    Engine engine;
    // Seven below the top, so the first pickup of 10 already passes the limit and the second
    // starts from it.
    keys::tt_coin.write(engine.store(), kMax - 7);
    auto& game = engine.world().create_object("GameManager").add_component<Game_Manager>();
    engine.step_frame();
    game.Add_Coins();
    EXPECT_EQ(game.coins, kMax);
    game.Add_Coins();
    EXPECT_EQ(game.coins, kMax);
    game.game_object().set_active(false);
    EXPECT_EQ(keys::tt_coin.read(engine.store()), kMax);
}

// The first sum lands exactly on the limit and the second passes it by one. The limit at the
// bottom is held too, and mixed signs add as usual: -5 + 10 = 5.
TEST(CoinBalance, StopsAtTheEndsOfThe32BitRange) {
    EXPECT_EQ(add_coins(kMax - 10, 10), kMax);
    EXPECT_EQ(add_coins(kMax - 10, 11), kMax);
    EXPECT_EQ(add_coins(kMax, kMax), kMax);
    EXPECT_EQ(add_coins(std::numeric_limits<int32_t>::min(), -1),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(add_coins(-5, 10), 5);
}

TEST(GameManagerInstance, KeepsTheLastControllerCreated) {
    Engine engine;
    auto& first = engine.world().create_object("A").add_component<Game_Manager>();
    // No frame has been stepped, so `instance` must be set while the component is being added.
    EXPECT_EQ(Game_Manager::instance.get(), &first);
    auto& second = engine.world().create_object("B").add_component<Game_Manager>();
    EXPECT_EQ(Game_Manager::instance.get(), &second);
}

}  // namespace
}  // namespace vexo
