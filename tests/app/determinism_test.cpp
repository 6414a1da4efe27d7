#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/host.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace vexo::testing {
namespace {

// FNV-1a over the bytes of what a run leaves behind.
struct StateHash {
    uint64_t value = 1469598103934665603ULL;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ULL;
        }
    }
    void add(const std::string& text) { add(text.data(), text.size()); }
    void add(Vec3 v) { add(&v, sizeof v); }
};

void hash_tree(const GameObject& object, StateHash& hash) {
    hash.add(object.name());
    hash.add(object.position());
    bool active = object.active_in_hierarchy();
    hash.add(&active, sizeof active);
    for (const GameObject* child : object.children())
        hash_tree(*child, hash);
}

// A level played for a while: enemies walk and fire, the spawner brings back the ones
// that left, traffic drives. Everything it does is hashed: every object's name, pose and activity,
// the log.
uint64_t play_level(uint64_t seed) {
    HostOptions options;
    options.seed = seed;
    options.log_to_stdout = false;
    options.keep_log_in_memory = true;
    std::string error;
    auto host = Host::create(options, error);
    EXPECT_TRUE(host) << error;
    if (!host)
        return 0;
    Engine& engine = host->engine();
    keys::level_No.write(engine.store(), 3);
    EXPECT_EQ(engine.scenes().load_now("GamePlay"), "");
    engine.run_frames(60);
    // Four enemies go back to the pool, so the spawner has work for its random waits.
    if (Game_Manager* game = Game_Manager::instance.get())
        game->Enemy_Die();
    engine.run_frames(60 * 30);
    StateHash hash;
    for (const GameObject* root : engine.world().roots())
        hash_tree(*root, hash);
    for (const DebugLog::Line& line : engine.log().lines())
        hash.add(line.text);
    if (Game_Manager* game = Game_Manager::instance.get()) {
        hash.add(&game->HP, sizeof game->HP);
        hash.add(&game->S_Counter, sizeof game->S_Counter);
    }
    return hash.value;
}

TEST(Determinism, TheSameSeedPlaysTheSameLevel) {
    const uint64_t first = play_level(7);
    const uint64_t second = play_level(7);
    EXPECT_EQ(first, second);
}

TEST(Determinism, TheSeedReachesThePlay) {
    // The spawner's waits come from the seeded generator, so another seed plays otherwise.
    EXPECT_NE(play_level(7), play_level(8));
}

}  // namespace
}  // namespace vexo::testing
