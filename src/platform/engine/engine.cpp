/*
 * Runs the frame loop and keeps a process-wide map from ids to live engines. An engine registers
 * before its other members are built and unregisters after its world is unloaded, so its id
 * resolves during setup and scene teardown. Each thread remembers its last lookup together with
 * the removal count at that moment.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/engine/key_value_store.h"

namespace vexo {

namespace detail {
namespace {
struct LiveEngines {
    std::mutex mutex;
    std::unordered_map<uint64_t, Engine*> by_id;
    uint64_t next_id = 1;
};
LiveEngines& live_engines() {
    static LiveEngines engines;
    return engines;
}
}  // namespace

constinit thread_local LastFoundEngine last_found_engine;
constinit std::atomic<uint64_t> engine_removals{0};

uint64_t register_engine(Engine& engine) {
    LiveEngines& live = live_engines();
    std::lock_guard lock(live.mutex);
    // Ids count up from 1 and are not handed out again, so an id kept from a destroyed engine
    // finds nothing rather than a newer engine.
    uint64_t id = live.next_id++;
    live.by_id.emplace(id, &engine);
    return id;
}
void unregister_engine(uint64_t id) {
    LiveEngines& live = live_engines();
    std::lock_guard lock(live.mutex);
    live.by_id.erase(id);
    // Raised while the lock is held, so a lookup under the same lock sees a count that matches the
    // map; that is why its own load can be relaxed.
    engine_removals.fetch_add(1, std::memory_order_release);
}
Engine* find_engine_and_remember(uint64_t id) {
    LiveEngines& live = live_engines();
    std::lock_guard lock(live.mutex);
    auto it = live.by_id.find(id);
    Engine* engine = it == live.by_id.end() ? nullptr : it->second;
    // Read under the lock, after the lookup: a removal since the caller's read must not be
    // remembered over.
    last_found_engine = {id, engine, engine_removals.load(std::memory_order_relaxed)};
    return engine;
}
EntityTable* engine_entities(Engine& engine) {
    return &engine.entities();
}
uint64_t engine_id(const Engine& engine) {
    return engine.id();
}
}  // namespace detail

// Members are built in the order the class declares them: diagnostics_ exists before the store
// that may report to it, and entities_ before the scheduler that takes it.
Engine::Engine(EngineOptions options)
    : id_(detail::register_engine(*this)),
      frame_time_(options.frame_time),
      entities_(*this),
      random_(options.seed),
      store_(
          KeyValueStore::open(":memory:", [this](const std::string& m) { diagnostics_.error(m); })),
      scheduler_(entities_),
      world_(*this),
      scenes_(*this) {}

Engine::~Engine() {
    // Must come first: scene teardown can still reach the services and find the engine by its id.
    world_.unload_everything();
    detail::unregister_engine(id_);
}

void Engine::set_store(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}

void Engine::remove_system(EngineSystem& system) {
    // Drops every entry for this system, so one added twice is gone after one call, and an absent
    // one changes nothing.
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Engine::step_frame() {
    const GameCodeRunning game(input_);
    const int physics_steps = clock_.begin_frame(frame_time_);
    input_.begin_frame();
    world_.run_starts();
    for (int i = 0; i < physics_steps; ++i) {
        world_.run_fixed_update();
        // By index over the systems there at the start: a hook may create a service
        // that adds itself, which would move the list under a range-for.
        for (size_t n = 0, count = systems_.size(); n < count && n < systems_.size(); ++n)
            systems_[n]->physics_step(clock_.fixed_step());
    }
    world_.run_update();
    scheduler_.run_due(clock_.time());
    world_.run_late_update();
    // The same bounds as in the physics loop: with 3 systems at the start, a fourth added by a
    // hook waits for the next pass, and the second test ends the loop early if the list has
    // shrunk.
    for (size_t n = 0, count = systems_.size(); n < count && n < systems_.size(); ++n)
        systems_[n]->before_main_thread_queue(clock_.unscaled_time());
    main_thread_queue_.drain();
    world_.run_end_of_frame_destruction();
    scenes_.apply_pending_load();
}

void Engine::set_application_paused(bool paused) {
    const PlayerInput input(input_);
    if (input.observer())
        input.observer()->application_paused(paused);
    world_.broadcast_application_pause(paused);
}

void Engine::set_application_focus(bool focused) {
    const PlayerInput input(input_);
    if (input.observer())
        input.observer()->application_focused(focused);
    world_.broadcast_application_focus(focused);
}

}  // namespace vexo
