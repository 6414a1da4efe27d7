#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class Enemy;
class Game_Manager;
class GameObject;

// Brings the inactive enemies of the pool back, every few seconds, on spawn points near
// the player. Keeps its own player reference and stays away from the player.
class EnemiesSpawner : public Reflected<EnemiesSpawner> {
  public:
    static void describe(TypeBuilder<EnemiesSpawner>& t);

    static inline StaticRef<EnemiesSpawner> Instance;

    Ref<Game_Manager> manager;
    Ref<GameObject> Main;
    std::vector<Ref<GameObject>> RobotEnemies;
    std::vector<Ref<Enemy>> AllEnemies;
    float MinRobotSpawnDelay = 5;
    float MaxRobotSpawnDelay = 10;
    float heliEnemyMinDistance = 60;
    float robotEnemyMinDistance = 20;
    std::vector<Ref<GameObject>> EnemiesSpawnPoints;
    float resetTimeTrack = 0;
    bool readyToSpawn = false;
    bool isGameOver = false;
    int32_t lastclosest = 0;
    int32_t secondLastClosest = 0;

    void awake() override;
    void start() override;
    void update() override;

    void myfuncc();
    void ResetSpawnTime();
    void ActivateRobotEnemy();
    void SetActiveArray(const std::vector<Ref<GameObject>>* objects, bool status);
    void GameModeChanged();
    void EnableAllEnemies();
    void DisableAllEnemies();
    void DisableTargetIcons();

  private:
    Vec3 NewPosition(bool isHeli, bool isDragon);
};

// The reduced spawner: follows the controller's current player on every use, waits for
// ResetSpawnTime before its first tick, and keeps no distance from the player.
class Enemy_Spawner : public Reflected<Enemy_Spawner> {
  public:
    static void describe(TypeBuilder<Enemy_Spawner>& t);

    static inline StaticRef<Enemy_Spawner> Instance;

    std::vector<Ref<GameObject>> RobotEnemies;
    std::vector<Ref<Enemy>> AllEnemies;
    float MinRobotSpawnDelay = 5;
    float MaxRobotSpawnDelay = 10;
    std::vector<Ref<GameObject>> EnemiesSpawnPoints;
    float resetTimeTrack = 0;
    bool readyToSpawn = false;
    int32_t lastclosest = 0;
    int32_t secondLastClosest = 0;

    void awake() override;
    void update() override;

    void ResetSpawnTime();
    GameObject* GetActivePlayer() const;
    void ActivateRobotEnemy();

  private:
    Vec3 NewPosition(bool isHeli, bool isDragon);
};

namespace spawning {
// Beyond this no spawn point is taken by the search.
inline constexpr float kMaxSpawnDistance = 150;

// The nearest point farther than `min_distance` and nearer than the bound, other than the
// two chosen last; point 0 when none qualifies. Updates the two memories.
int32_t choose_point(const std::vector<Ref<GameObject>>& points, Vec3 player, float min_distance,
                     int32_t& last, int32_t& second_last);
}  // namespace spawning

}  // namespace vexo
