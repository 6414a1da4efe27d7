#pragma once

#include <cstdint>

#include "platform/engine/entity.h"

namespace vexo {

class Engine;

namespace detail {
// Engines alive in this process by id; an id is never reused.
uint64_t register_engine(Engine& engine);
void unregister_engine(uint64_t id);
Engine* find_engine(uint64_t id);
EntityTable* engine_entities(Engine& engine);
uint64_t engine_id(const Engine& engine);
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
