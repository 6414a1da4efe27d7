#pragma once

#include <atomic>
#include <cstdint>

#include "platform/engine/entity.h"

namespace vexo {

class Engine;

namespace detail {
// Engines alive in this process by id; an id is never reused.
uint64_t register_engine(Engine& engine);
void unregister_engine(uint64_t id);
EntityTable* engine_entities(Engine& engine);
uint64_t engine_id(const Engine& engine);

// Game code asks for the same engine many times a frame (every StaticRef read): the last
// answer is kept per thread, so that those reads take neither a lock nor a call.
struct LastFoundEngine {
    uint64_t id = 0;
    Engine* engine = nullptr;
    uint64_t removals = 0;
};
extern constinit thread_local LastFoundEngine last_found_engine;
// Moves on whenever an engine goes away, so a thread's remembered answer can tell whether
// it still holds.
extern constinit std::atomic<uint64_t> engine_removals;
Engine* find_engine_and_remember(uint64_t id);
inline Engine* find_engine(uint64_t id) {
    const LastFoundEngine& last = last_found_engine;
    if (last.id == id && last.removals == engine_removals.load(std::memory_order_acquire))
        return last.engine;
    return find_engine_and_remember(id);
}
}  // namespace detail

// A process-wide reference, for the static instance fields of game classes
// (`Game_Manager.instance`): it resolves to nullptr once its target is destroyed, and also
// once the engine that held it is gone, so a static outliving a test's engine is safe.
template <class T>
class StaticRef {
  public:
    StaticRef() = default;
    StaticRef(T* target) { *this = target; }
    StaticRef& operator=(T* target) {
        if (target) {
            engine_id_ = detail::engine_id(target->engine());
            handle_ = target->handle();
        } else {
            engine_id_ = 0;
            handle_ = {};
        }
        return *this;
    }
    T* get() const {
        if (engine_id_ == 0)
            return nullptr;
        Engine* engine = detail::find_engine(engine_id_);
        if (!engine)
            return nullptr;
        return static_cast<T*>(detail::engine_entities(*engine)->resolve(handle_));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    uint64_t engine_id_ = 0;
    Handle handle_;
};

}  // namespace vexo
