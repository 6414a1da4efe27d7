#pragma once

#include <cstddef>

#include "platform/engine/entity.h"

namespace vexo {

// A reference to a scene object or component that is safe to keep across frames:
// it resolves to nullptr once its target has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            table_ = &target->entities();
            handle_ = target->handle();
        }
    }
    Ref(T& target) : Ref(&target) {}
    Ref(EntityTable* table, Handle handle) : table_(table), handle_(handle) {}

    T* get() const {
        if (!table_)
            return nullptr;
        return static_cast<T*>(table_->resolve(handle_));
    }
    T* operator->() const {
        T* target = get();
        assert(target && "dereferencing an empty or dead reference");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    bool is_set() const { return !handle_.is_null(); }

    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    EntityTable* table_ = nullptr;
    Handle handle_;
};

}  // namespace vexo
