/*
 * Checks how spawn points are chosen, then how the full and the reduced spawner use that choice to
 * bring inactive robots back on a timer. Each placement takes the nearest point in range that is
 * not among the last two used, so robots placed together spread over different points. The tests
 * tell points apart by their x coordinate and steer the timer by running frames, because its delay
 * is random within a range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/enemy.h"
#include "world/enemy_spawner.h"
#include "world_fixture.h"

namespace vexo {
namespace {

using testing::WorldFixture;

// ---- Choosing a spawn point ------------------------------------------------------------

class SpawnPointChoice : public WorldFixture {
  protected:
    // Points on the x axis at these distances from the player at the origin.
    std::vector<Ref<GameObject>> points_at(std::initializer_list<float> distances) {
        std::vector<Ref<GameObject>> points;
        for (float d : distances)
            points.emplace_back(object("Point", {d, 0, 0}));
        return points;
    }
};

TEST_F(SpawnPointChoice, NearestQualifyingPointOutsideTheLastTwo) {
    struct Case {
        const char* what;
        std::initializer_list<float> distances;
        float min_distance;
        std::vector<int32_t> picks;  // successive choices from fresh memories
    };
    // Both memories start at 0, which is why point 0 is skipped at first. In the first case 1 is
    // taken, then 2 (1 and 0 barred), then 3 (2 and 1 barred), then 1 again as only 3 and 2 are
    // barred. Index 0 is also the fallback when nothing qualifies: in the fourth case 149 is
    // picked once, stays barred for the next two searches, and both give 0.
    const Case cases[] = {
        {"30, 40, 50, 60 with point 0 far away: 1, 2, 3, then 1 again",
         {200, 30, 40, 50, 60},
         20,
         {1, 2, 3, 1, 2}},
        {"the first searches skip point 0 although it is nearest", {25, 30, 40}, 20, {1, 2, 0}},
        {"nothing between the minimum and 150: point 0 every time", {300, 10, 160}, 20, {0, 0, 0}},
        {"exactly the minimum or exactly 150 never qualifies", {500, 20, 150, 149}, 20, {3, 0, 0}},
        {"equal distances: the lower index wins", {500, 40, 40, 40}, 20, {1, 2, 3, 1}},
        {"no minimum: a point at the player qualifies", {500, 0, 5}, -1, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto points = points_at(c.distances);
        // choose_point() updates these two itself, so they must outlive the inner loop and start
        // afresh for each case.
        int32_t last = 0, second_last = 0;
        std::vector<int32_t> picks;
        for (size_t n = 0; n < c.picks.size(); ++n)
            picks.push_back(spawning::choose_point(points, {}, c.min_distance, last, second_last));
        EXPECT_EQ(picks, c.picks);
    }
}

// ---- The full spawner ------------------------------------------------------------------

class Spawners : public WorldFixture {
  protected:
    Spawners() {
        for (int n = 0; n < 3; ++n) {
            // Robots start at x = 0, where no spawn point lies, so an x of 0 later means the robot
            // was never placed.
            GameObject& robot = object("Robot" + std::to_string(n), {0, 0, -5}, "Enemy");
            robot.add_component<Enemy>().TargetCanvas = &world.create_object("Target", &robot);
            pool.emplace_back(robot);
        }
        // Point 0 at 500 is beyond the 150 limit from the origin, so a fallback choice would show
        // up as x = 500.
        for (float d : {500.0f, 30.0f, 40.0f, 50.0f})
            points.emplace_back(object("Point", {d, 0, 0}));
    }
    EnemiesSpawner& full_spawner() {
        // The object stays unborn until its lists are set, because its first hooks already switch
        // the pool off and look up the player.
        GameObject& o = world.create_unborn("Spawner");
        auto& s = o.add_component<EnemiesSpawner>();
        s.manager = game;
        s.RobotEnemies = pool;
        s.EnemiesSpawnPoints = points;
        world.bring_to_life(o);
        return s;
    }
    bool in_play(int n) const { return pool[size_t(n)]->active_self(); }
    float x_of(int n) const { return pool[size_t(n)]->position().x; }

    std::vector<Ref<GameObject>> pool;
    std::vector<Ref<GameObject>> points;
};

TEST_F(Spawners, PoolStartsOutOfPlayAndReturnsOnTheTimersTick) {
    EnemiesSpawner& spawner = full_spawner();
    EXPECT_EQ(spawner.Main.get(), player);
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(in_play(n));
    engine.step_frame();
    ASSERT_TRUE(spawner.readyToSpawn);
    EXPECT_GE(spawner.resetTimeTrack, 5.0f);
    EXPECT_LE(spawner.resetTimeTrack, 10.1f);
    const double due = spawner.resetTimeTrack;
    // resetTimeTrack is a moment on the engine clock, not a duration, so the current time is
    // subtracted. This stops about three frames short of it, and the next 0.1 seconds cross it.
    seconds(due - engine.clock().time() - 0.05);
    EXPECT_FALSE(in_play(0));
    seconds(0.1);
    EXPECT_TRUE(in_play(0) && in_play(1) && in_play(2));
    EXPECT_FLOAT_EQ(x_of(0), 30);
    EXPECT_FLOAT_EQ(x_of(1), 40);
    EXPECT_FLOAT_EQ(x_of(2), 50);
    EXPECT_GT(spawner.resetTimeTrack, due) << "armed again after the tick";
}

TEST_F(Spawners, ActiveEnemiesStayAndAnEmptyPoolIsHarmless) {
    EnemiesSpawner& spawner = full_spawner();
    for (auto& robot : pool)
        robot->set_active(true);
    spawner.ActivateRobotEnemy();
    for (int n = 0; n < 3; ++n)
        EXPECT_FLOAT_EQ(x_of(n), 0);
    EXPECT_EQ(spawner.lastclosest, 0) << "no enemy placed, no point chosen";
    spawner.RobotEnemies.clear();
    // Longer than two of the longest delays, so the timer comes due with an empty pool.
    seconds(25);
    EXPECT_TRUE(spawner.readyToSpawn);
}

TEST_F(Spawners, StoppedClockAndMissingPlayerHoldTheTick) {
    EnemiesSpawner& spawner = full_spawner();
    engine.step_frame();
    engine.clock().set_time_scale(0);
    // These frames would outlast the longest delay, but at time scale 0 the clock stands still.
    seconds(20);
    EXPECT_FALSE(in_play(0));
    engine.clock().set_time_scale(1);
    GameObject* hero = spawner.Main.get();
    spawner.Main = nullptr;
    seconds(11);
    EXPECT_FALSE(in_play(0)) << "no player, no tick";
    spawner.Main = hero;
    engine.step_frame();
    EXPECT_TRUE(in_play(0)) << "the expired timer fires as soon as the player is back";
}

TEST_F(Spawners, DisablingForGoodLeavesOnlyAOneOffPlacement) {
    EnemiesSpawner& spawner = full_spawner();
    for (auto& robot : pool)
        robot->set_active(true);
    spawner.DisableAllEnemies();
    EXPECT_TRUE(spawner.isGameOver);
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(in_play(n));
    seconds(11);
    EXPECT_FALSE(in_play(0));
    // Places the pool once although the game is over, without restarting the timer: the robot
    // hidden next stays hidden for 21 seconds.
    spawner.EnableAllEnemies();
    EXPECT_TRUE(in_play(0));
    pool[0]->set_active(false);
    seconds(21);
    EXPECT_FALSE(in_play(0));
}

TEST_F(Spawners, ModeChangePlacesAroundTheOldFormThenFollowsTheNew) {
    EnemiesSpawner& spawner = full_spawner();
    GameObject& car = object("Car", {1000, 0, 0});
    game->Main_Player = &car;
    points.emplace_back(object("Point", {1035, 0, 0}));
    // The spawner was given its list when it was built, so the added point has to be handed over
    // again.
    spawner.EnemiesSpawnPoints = points;
    // With the other two in play, robot 0 is the only one to place.
    pool[1]->set_active(true);
    pool[2]->set_active(true);
    spawner.GameModeChanged();
    EXPECT_FLOAT_EQ(x_of(0), 30) << "measured from the robot";
    EXPECT_EQ(spawner.Main.get(), &car);
    pool[0]->set_active(false);
    spawner.ActivateRobotEnemy();
    // The new point is 35 from the car; the others are at least 500 away from it.
    EXPECT_FLOAT_EQ(x_of(0), 1035);
}

TEST_F(Spawners, TargetIconsGoOff) {
    EnemiesSpawner& spawner = full_spawner();
    for (auto& robot : pool)
        spawner.AllEnemies.emplace_back(robot->get_component<Enemy>());
    spawner.DisableTargetIcons();
    for (auto& robot : pool)
        EXPECT_FALSE(robot->get_component<Enemy>()->TargetCanvas->active_self());
}

TEST_F(Spawners, ALaterSpawnerReplacesTheEarlierOne) {
    // Keeps the object rather than the behaviour, since the behaviour is gone after the next
    // frame.
    GameObject& first = full_spawner().game_object();
    EnemiesSpawner& second = full_spawner();
    EXPECT_EQ(EnemiesSpawner::Instance.get(), &second);
    engine.step_frame();
    EXPECT_EQ(first.get_component<EnemiesSpawner>(), nullptr)
        << "the behaviour goes, its object stays";
}

// ---- The reduced spawner ---------------------------------------------------------------

TEST_F(Spawners, ReducedSpawnerWaitsForItsResetAndFollowsTheCurrentPlayer) {
    GameObject& o = object("Reduced");
    auto& spawner = o.add_component<Enemy_Spawner>();
    spawner.RobotEnemies = pool;
    spawner.EnemiesSpawnPoints = points;
    // Hidden by the test, so that any robot in play later was put there by the spawner.
    for (auto& robot : pool)
        robot->set_active(false);
    seconds(15);
    EXPECT_FALSE(in_play(0)) << "never armed";
    spawner.ResetSpawnTime();
    GameObject& car = object("Car", {20, 0, 0});
    game->Main_Player = &car;
    // Just past the longest delay, counted from the reset and not from the spawner's creation.
    seconds(10.1);
    EXPECT_TRUE(in_play(0));
    // No minimum distance: from the car at 20, the points at 30 and 40 are nearest.
    EXPECT_FLOAT_EQ(x_of(0), 30);
    EXPECT_FLOAT_EQ(x_of(1), 40);
    EXPECT_FLOAT_EQ(x_of(2), 50);
    game->Main_Player = nullptr;
    EXPECT_EQ(spawner.GetActivePlayer(), nullptr);
    pool[0]->set_active(false);
    seconds(11);
    EXPECT_FALSE(in_play(0));
}

}  // namespace
}  // namespace vexo
