#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/device.h"
#include "platform/engine/entity.h"
#include "platform/engine/input.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/settings.h"
#include "platform/engine/static_ref.h"
#include "platform/engine/world.h"

namespace vexo {

class KeyValueStore;

// A part of the platform that takes part in every frame: physics steps, and work that
// must be delivered before the main-thread queue is drained (the ads SDK).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void physics_step(double /*step*/) {}
    // Called once per frame, before the main-thread queue is drained, with the unscaled
    // time: services outside the game (the ad network) go on while its time scale is 0.
    virtual void before_main_thread_queue(double /*unscaled_time*/) {}
};

struct EngineOptions {
    uint64_t seed = 1;
    double frame_time = Clock::kDefaultFrameTime;
};

// Owns the services and runs the frame loop.
class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame, always in this order:
    //  1. time advances by the frame time (scaled by the time scale), input latches;
    //  2. first-frame steps (start) of components enabled since the last frame;
    //  3. the physics steps due in this frame, each: physics-step hooks, then the
    //     physics systems (integration, contacts and trigger entries, dispatched after
    //     the step so that hooks may deactivate or destroy);
    //  4. frame hooks (update);
    //  5. scheduled calls and delayed routines that are due;
    //  6. late-frame hooks;
    //  7. engine systems' hand-off (the ads SDK delivers what is due), then the
    //     main-thread queue;
    //  8. end-of-frame destruction;
    //  9. a requested scene load: the old scene is disabled and destroyed, the new one
    //     is created and enabled, so its creation and enable steps come before the
    //     first-frame steps of the next frame.
    void step_frame();
    void run_frames(uint64_t frames) {
        for (uint64_t i = 0; i < frames; ++i)
            step_frame();
    }

    World& world() { return world_; }
    EntityTable& entities() { return entities_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    DebugLog& log() { return log_; }
    Diagnostics& diagnostics() { return diagnostics_; }
    Device& device() { return device_; }
    Input& input() { return input_; }
    MainThreadQueue& main_thread_queue() { return main_thread_queue_; }
    Settings& settings() { return settings_; }
    SceneManager& scenes() { return scenes_; }

    // The player's save. Every engine has one; it is in memory until the app opens a file.
    KeyValueStore& store() { return *store_; }
    void set_store(std::unique_ptr<KeyValueStore> store);

    void add_system(EngineSystem& system) { systems_.push_back(&system); }
    void remove_system(EngineSystem& system);

    double frame_time() const { return frame_time_; }
    uint64_t id() const { return id_; }

    // A platform service shared by the whole run (analytics, physics, ...), created on
    // first use (with the engine, when its constructor takes one). Every scene object is
    // gone before the services are destroyed, so components may use them to the end.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            std::shared_ptr<T> created;
            if constexpr (std::is_constructible_v<T, Engine&>)
                created = std::make_shared<T>(*this);
            else
                created = std::make_shared<T>();
            it = services_.emplace(std::type_index(typeid(T)), std::move(created)).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* find_service() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The app going to the background and back, as a phone reports it.
    void set_application_paused(bool paused);
    void set_application_focus(bool focused);

  private:
    uint64_t id_;
    double frame_time_;
    EntityTable entities_;
    Clock clock_;
    Random random_;
    DebugLog log_;
    Diagnostics diagnostics_;
    Device device_;
    Input input_;
    MainThreadQueue main_thread_queue_;
    Settings settings_;
    std::unique_ptr<KeyValueStore> store_;
    Scheduler scheduler_;
    World world_;
    SceneManager scenes_;
    std::vector<EngineSystem*> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace vexo
