/*
 * Brings pooled enemies back at spawn points near the player, in waves separated by random delays.
 * Both spawners share the helpers in the spawning namespace: a timer expires, place_inactive walks
 * the pool, and each enemy it revives asks NewPosition for a point. That call also updates the
 * record of the last two points, which spreads a wave over several places. EnemiesSpawner caches
 * its player in Main, whereas Enemy_Spawner asks Game_Manager each time.
 */
#include "world/enemy_spawner.h"

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "world/enemy.h"

namespace vexo {

namespace spawning {

// Picks the nearest point beyond min_distance that was not one of the last two choices. With
// distances 12, 30 and 20, a minimum of 15 and no history it returns 2, then 1; on the third call
// nothing qualifies and it falls back to index 0 without testing it. Of two equally near points
// the earlier wins.
int32_t choose_point(const std::vector<Ref<GameObject>>& points, Vec3 player, float min_distance,
                     int32_t& last, int32_t& second_last) {
    float best = kMaxSpawnDistance;
    int32_t chosen = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const GameObject* point = points[i].get();
        if (!point)
            continue;
        const float d = (point->position() - player).length();
        const auto index = int32_t(i);
        if (d > min_distance && d < best && index != last && index != second_last) {
            best = d;
            chosen = index;
        }
    }
    // The older entry must be overwritten first, or both would hold the new choice. The fallback
    // is recorded like a normal one.
    second_last = last;
    last = chosen;
    return chosen;
}

namespace {
Vec3 point_position(const std::vector<Ref<GameObject>>& points, int32_t index) {
    // The cast turns a negative index into a huge one, so a single comparison covers both ends. It
    // also catches an empty list, for which choose_point still returns 0.
    if (size_t(index) >= points.size() || !points[size_t(index)])
        return {};
    return points[size_t(index)]->position();
}

// Returns an absolute clock time, not a delay: at time 100 with delays of 5 to 10 the result lies
// between 105 and 110.
float next_due(Engine& engine, float min_delay, float max_delay) {
    return float(engine.clock().time()) + engine.random().range(min_delay, max_delay);
}

// Places every inactive enemy in pool order; `place` gives each its position.
template <class F>
void place_inactive(const std::vector<Ref<GameObject>>& pool, F&& place) {
    for (const Ref<GameObject>& entry : pool) {
        GameObject* enemy = entry.get();
        // Enemies still in play are left where they are, and place() is not called for them, so
        // they use up no spawn point.
        if (!enemy || enemy->active_in_hierarchy())
            continue;
        enemy->set_active(true);
        enemy->set_position(place());
    }
}
}  // namespace

}  // namespace spawning

// ---- EnemiesSpawner -------------------------------------------------------------------

void EnemiesSpawner::describe(TypeBuilder<EnemiesSpawner>& t) {
    using S = EnemiesSpawner;
    t.name("EnemiesSpawner")
        .field("manager", &S::manager)
        .field("Main", &S::Main)
        .field("RobotEnemies", &S::RobotEnemies)
        .field("AllEnemies", &S::AllEnemies)
        .field("MinRobotSpawnDelay", &S::MinRobotSpawnDelay)
        .field("MaxRobotSpawnDelay", &S::MaxRobotSpawnDelay)
        .field("heliEnemyMinDistance", &S::heliEnemyMinDistance)
        .field("robotEnemyMinDistance", &S::robotEnemyMinDistance)
        .field("EnemiesSpawnPoints", &S::EnemiesSpawnPoints)
        .field("resetTimeTrack", &S::resetTimeTrack)
        .field("readyToSpawn", &S::readyToSpawn)
        .field("isGameOver", &S::isGameOver)
        .field("lastclosest", &S::lastclosest)
        .field("secondLastClosest", &S::secondLastClosest)
        .method("myfuncc", &S::myfuncc)
        .method("ResetSpawnTime", &S::ResetSpawnTime)
        .method("ActivateRobotEnemy", &S::ActivateRobotEnemy)
        .method("GameModeChanged", &S::GameModeChanged)
        .method("EnableAllEnemies", &S::EnableAllEnemies)
        .method("DisableAllEnemies", &S::DisableAllEnemies)
        .method("DisableTargetIcons", &S::DisableTargetIcons);
}

void EnemiesSpawner::awake() {
    Main = manager ? manager->Main_Player.get() : nullptr;
    // The newest spawner takes over and the older one is destroyed. The test against this keeps a
    // repeated awake from destroying the spawner itself.
    if (EnemiesSpawner* previous = Instance.get(); previous && previous != this)
        engine().world().destroy(*previous);
    Instance = this;
    // Empties the field at the start, so the pool is free for the first wave.
    myfuncc();
}

void EnemiesSpawner::start() {
    ResetSpawnTime();
}

void EnemiesSpawner::myfuncc() {
    for (const Ref<GameObject>& enemy : RobotEnemies)
        if (enemy)
            enemy->set_active(false);
}

void EnemiesSpawner::ResetSpawnTime() {
    resetTimeTrack = spawning::next_due(engine(), MinRobotSpawnDelay, MaxRobotSpawnDelay);
    readyToSpawn = true;
}

void EnemiesSpawner::update() {
    if (isGameOver)
        return;
    // Without a player the expired timer is left alone, and the wave comes on the first update
    // that finds Main set.
    if (readyToSpawn && resetTimeTrack < float(engine().clock().time()) && Main) {
        ActivateRobotEnemy();
        ResetSpawnTime();
    }
}

void EnemiesSpawner::ActivateRobotEnemy() {
    if (!Main)
        return;
    // NewPosition runs once per revived enemy and changes the history each time, so consecutive
    // enemies get different points as long as enough of them qualify.
    spawning::place_inactive(RobotEnemies, [this] { return NewPosition(false, false); });
}

Vec3 EnemiesSpawner::NewPosition(bool isHeli, bool isDragon) {
    const float min_distance = (isHeli || isDragon) ? heliEnemyMinDistance : robotEnemyMinDistance;
    const Vec3 player = Main ? Main->position() : Vec3{};
    const int32_t chosen = spawning::choose_point(EnemiesSpawnPoints, player, min_distance,
                                                  lastclosest, secondLastClosest);
    return spawning::point_position(EnemiesSpawnPoints, chosen);
}

void EnemiesSpawner::SetActiveArray(const std::vector<Ref<GameObject>>* objects, bool status) {
    if (!objects)
        return;
    for (const Ref<GameObject>& object : *objects)
        if (object)
            object->set_active(status);
}

void EnemiesSpawner::GameModeChanged() {
    ActivateRobotEnemy();
    Main = manager ? manager->Main_Player.get() : nullptr;
    // The wave above was placed outside the timer, so the wait starts afresh and the next timed
    // wave cannot follow at once.
    ResetSpawnTime();
}

void EnemiesSpawner::EnableAllEnemies() {
    ActivateRobotEnemy();
}

void EnemiesSpawner::DisableAllEnemies() {
    SetActiveArray(&RobotEnemies, false);
    // Stops only the timed waves in update(). ActivateRobotEnemy does not test the flag, so
    // EnableAllEnemies and GameModeChanged can still place enemies afterwards.
    isGameOver = true;
}

void EnemiesSpawner::DisableTargetIcons() {
    // AllEnemies holds Enemy components, not objects as RobotEnemies does, and both the entry and
    // its canvas may be empty.
    for (const Ref<Enemy>& enemy : AllEnemies)
        if (enemy && enemy->TargetCanvas)
            enemy->TargetCanvas->set_active(false);
}

// ---- Enemy_Spawner --------------------------------------------------------------------

void Enemy_Spawner::describe(TypeBuilder<Enemy_Spawner>& t) {
    using S = Enemy_Spawner;
    t.name("Enemy_Spawner")
        .field("RobotEnemies", &S::RobotEnemies)
        .field("AllEnemies", &S::AllEnemies)
        .field("MinRobotSpawnDelay", &S::MinRobotSpawnDelay)
        .field("MaxRobotSpawnDelay", &S::MaxRobotSpawnDelay)
        .field("EnemiesSpawnPoints", &S::EnemiesSpawnPoints)
        .field("resetTimeTrack", &S::resetTimeTrack)
        .field("readyToSpawn", &S::readyToSpawn)
        .field("lastclosest", &S::lastclosest)
        .field("secondLastClosest", &S::secondLastClosest)
        .method("ResetSpawnTime", &S::ResetSpawnTime)
        .method("ActivateRobotEnemy", &S::ActivateRobotEnemy);
}

void Enemy_Spawner::awake() {
    if (Enemy_Spawner* previous = Instance.get(); previous && previous != this)
        engine().world().destroy(*previous);
    Instance = this;
}

void Enemy_Spawner::ResetSpawnTime() {
    resetTimeTrack = spawning::next_due(engine(), MinRobotSpawnDelay, MaxRobotSpawnDelay);
    readyToSpawn = true;
}

// Looked up on each call, so a change of player takes effect without any notification.
GameObject* Enemy_Spawner::GetActivePlayer() const {
    Game_Manager* gm = Game_Manager::instance.get();
    return gm ? gm->Main_Player.get() : nullptr;
}

void Enemy_Spawner::update() {
    // An expired timer keeps waiting while there is no player, as the full spawner does.
    if (!readyToSpawn || !(resetTimeTrack < float(engine().clock().time())))
        return;
    if (!GetActivePlayer())
        return;
    ActivateRobotEnemy();
    // Comes after the wave and is reached only when a player was found; otherwise the timer would
    // restart with nobody to spawn around.
    ResetSpawnTime();
}

void Enemy_Spawner::ActivateRobotEnemy() {
    if (!GetActivePlayer())
        return;
    spawning::place_inactive(RobotEnemies, [this] { return NewPosition(false, false); });
}

// Both flags are ignored. A length is never below 0, so with -1 as the minimum even a point
// exactly at the player's position passes.
Vec3 Enemy_Spawner::NewPosition(bool, bool) {
    GameObject* player = GetActivePlayer();
    // No minimum distance: any point nearer than the bound will do.
    const int32_t chosen =
        spawning::choose_point(EnemiesSpawnPoints, player ? player->position() : Vec3{}, -1.0f,
                               lastclosest, secondLastClosest);
    return spawning::point_position(EnemiesSpawnPoints, chosen);
}

}  // namespace vexo
