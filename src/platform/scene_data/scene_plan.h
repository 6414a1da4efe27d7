#pragma once

// What a scene file builds, step by step in the order the loader first took them, kept
// once the file has built without a fault. Loading the same file again (the next level,
// a restart) replays these steps: the document is neither walked nor checked again, no
// field is looked up by name and no value is converted from JSON a second time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace vexo {

struct ScenePlan {
    struct Object {
        std::string name;
        int32_t parent = -1;  // index into `objects` (which lists parents first); -1: a root
        uint32_t entity = 0;  // its number among the entities the build makes
        bool is_template = false;
        bool survives = false;
        std::optional<std::string> tag;
        const std::string* layer = nullptr;  // the layer's name in the kept document
        std::optional<bool> active;
        std::optional<Vec3> position;
        std::optional<Quat> rotation;
        std::optional<Vec3> scale;
        uint32_t first_component = 0;  // its run in `components`
        uint32_t component_count = 0;
    };
    struct Component {
        const TypeInfo* type = nullptr;
        uint32_t entity = 0;
        std::optional<bool> enabled;
        uint32_t first_field = 0;  // its run in `fields`
        uint32_t field_count = 0;
    };
    struct Field {
        const FieldInfo* info = nullptr;
        Value value;
    };
    // A reference inside a field's value: the handle is rewritten to the entity of the
    // same number in each build before the fields are set.
    struct Reference {
        Handle* handle;
        uint32_t entity;
    };

    std::vector<Object> objects;  // in creation order: each parent before its children
    std::vector<Component> components;
    std::vector<Field> fields;  // in the order they are set
    std::vector<Reference> references;
    uint32_t entity_count = 0;

    // Turns the handles that the recording build put in `fields` into references by
    // entity number; `entity_of` maps a handle's slot index to its entity number. Call
    // once, after the last field is added (the references point into `fields`).
    template <class EntityOf>
    void find_references(const EntityOf& entity_of) {
        for (Field& field : fields)
            for_each_handle(field.value, [&](Handle& h) {
                references.push_back(Reference{&h, entity_of(h)});
            });
    }
};

}  // namespace vexo
