/*
 * Gives scene entities an identity that can be checked after they are gone, through handles made
 * of a slot index and a generation. Adding an entity writes its engine, table and handle into it;
 * resolving turns a handle back into a pointer or null; removing frees the slot for reuse. The
 * table does not own its entities, so one must be removed before it is destroyed or its slot would
 * keep a dangling pointer.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/engine/value.h"

namespace vexo {

class Engine;
class EntityTable;
class TypeInfo;

// Anything a handle can name: scene objects and their components.
class SceneEntity {
  public:
    SceneEntity() = default;
    // The table stores this object's address, so a copy would carry a handle that resolves to the
    // original.
    SceneEntity(const SceneEntity&) = delete;
    SceneEntity& operator=(const SceneEntity&) = delete;
    virtual ~SceneEntity() = default;

    Handle handle() const { return handle_; }
    Engine& engine() const {
        assert(engine_ && "entity is not registered with an engine");
        return *engine_;
    }
    EntityTable& entities() const {
        assert(table_ && "entity is not registered with an engine");
        return *table_;
    }
    // The component's reflected type; nullptr for scene objects.
    virtual const TypeInfo* component_type() const { return nullptr; }

  private:
    friend class EntityTable;
    Engine* engine_ = nullptr;
    EntityTable* table_ = nullptr;
    Handle handle_;
};

// Hands out handles and resolves them; a released slot's generation moves on, so every
// handle to the old occupant stops resolving.
class EntityTable {
  public:
    // Slot 0 is a placeholder that is never handed out, which lets resolve treat index 0 as no
    // entity.
    explicit EntityTable(Engine& engine) : engine_(engine) { slots_.push_back({}); }

    void add(SceneEntity& entity) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.entity = &entity;
        entity.engine_ = &engine_;
        entity.table_ = this;
        // The first occupant of slot 5 gets {5, 1}; once it is removed, the next one gets {5, 2}.
        entity.handle_ = {index, slot.generation};
    }
    void remove(SceneEntity& entity) {
        Slot& slot = slots_[entity.handle_.index];
        assert(slot.entity == &entity && "removing an entity that is not in the table");
        slot.entity = nullptr;
        ++slot.generation;
        free_.push_back(entity.handle_.index);
        // Reset last, since the steps above still need the index.
        entity.handle_ = {};
    }
    SceneEntity* resolve(Handle h) const {
        if (h.index == 0 || h.index >= slots_.size())
            return nullptr;
        const Slot& slot = slots_[h.index];
        return slot.generation == h.generation ? slot.entity : nullptr;
    }
    // The extra one is slot 0: 4 slots with 1 free leave 2 live entities.
    size_t live_count() const { return slots_.size() - 1 - free_.size(); }

  private:
    struct Slot {
        SceneEntity* entity = nullptr;
        uint32_t generation = 1;
    };
    Engine& engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace vexo
