#include "app/scenario/field_access.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

const Shape* member_shape(const FieldInfo& field, const FieldName& member, std::string& error) {
    const Shape* shape = field.shape;
    if (member.index) {
        if (shape->kind != Kind::List) {
            error = fmt::format("{} is not a list, so it takes no index", field.name);
            return nullptr;
        }
        return shape->element;
    }
    if (shape->kind == Kind::List) {
        error = fmt::format("{} is a list: name one element, {}[I]", field.name, field.name);
        return nullptr;
    }
    return shape;
}

// The reference a field of `shape` takes for `object`.
std::string object_value(Engine& engine, const Shape& shape, const ObjectName& member, Value& out) {
    std::string error;
    GameObject* object = resolve_object(engine, member, error);
    if (!object)
        return error;
    if (shape.kind == Kind::Component) {
        Component* c = object->get_component(shape.component_type());
        if (!c)
            return fmt::format("{} has no {} component", object->path(),
                               shape.component_type().name());
        out = Value(c->handle());
    } else {
        out = Value(object->handle());
    }
    return {};
}

GameObject* referenced_object(Engine& engine, const Value& value) {
    if (!value.is<Handle>())
        return nullptr;
    SceneEntity* entity = engine.entities().resolve(value.as<Handle>());
    if (!entity)
        return nullptr;
    return entity->component_type() ? &static_cast<Component*>(entity)->game_object()
                                    : static_cast<GameObject*>(entity);
}

}  // namespace

std::string check_value_for_field(const FieldInfo& field, const FieldName& member,
                                  const ValueArg& value, bool allow_object) {
    std::string error;
    const Shape* shape = member_shape(field, member, error);
    if (!shape)
        return error;
    const std::string name = member.text();
    if (value.object && !allow_object)
        return fmt::format("{}: an object cannot be named here, only none", name);
    bool fits = false;
    switch (shape->kind) {
        case Kind::Bool:
            fits = value.value.is<bool>();
            break;
        case Kind::Int:
            fits = value.value.is<int64_t>();
            break;
        case Kind::Float:
            fits = value.value.is_number();
            break;
        case Kind::String:
            fits = value.value.is<std::string>();
            break;
        case Kind::Object:
        case Kind::Component:
            fits = value.object || value.value.is_none();
            break;
        case Kind::Any:
            fits = true;
            break;
        case Kind::Vec3:
        case Kind::List:
        case Kind::Record:
            return fmt::format("{} holds {}, which a script cannot write or compare", name,
                               describe(*shape));
    }
    if (fits)
        return {};
    return fmt::format("{} takes {}, not {}", name, describe(*shape), value.text);
}

std::string read_member(const Component& owner, const FieldInfo& field, const FieldName& member,
                        Value& out) {
    out = field.get(&owner);
    if (!member.index)
        return {};
    if (!out.is<ValueList>())
        return fmt::format("{} is not a list", field.name);
    const ValueList& list = out.as<ValueList>();
    if (*member.index >= list.size())
        return fmt::format("{} has {} elements, so no [{}]", field.name, list.size(),
                           *member.index);
    Value element = list[*member.index];
    out = std::move(element);
    return {};
}

std::string write_member(Engine& engine, Component& owner, const FieldInfo& field,
                         const FieldName& member, const ValueArg& value) {
    std::string error;
    const Shape* shape = member_shape(field, member, error);
    if (!shape)
        return error;
    Value v = value.value;
    if (value.object) {
        error = object_value(engine, *shape, *value.object, v);
        if (!error.empty())
            return error;
    }
    if (member.index) {
        Value list = field.get(&owner);
        auto& items = std::get<ValueList>(list.data);
        if (*member.index >= items.size())
            return fmt::format("{} has {} elements, so no [{}]", field.name, items.size(),
                               *member.index);
        items[*member.index] = std::move(v);
        v = std::move(list);
    }
    error = field.set(&owner, v, ConvertContext{&engine.entities()});
    return error.empty() ? std::string() : fmt::format("{}: {}", member.text(), error);
}

std::string describe_reference(Engine& engine, const Value& value) {
    if (value.is_none() || (value.is<Handle>() && value.as<Handle>().is_null()))
        return "none";
    if (!value.is<Handle>())
        return describe(value);
    SceneEntity* entity = engine.entities().resolve(value.as<Handle>());
    if (!entity)
        return "a destroyed object";
    if (const TypeInfo* type = entity->component_type())
        return fmt::format("{} on {}", type->name(),
                           static_cast<Component*>(entity)->game_object().path());
    return static_cast<GameObject*>(entity)->path();
}

Comparison compare_member(Engine& engine, const Component& owner, const FieldInfo& field,
                          const FieldName& member, const ValueArg& expected) {
    Comparison result;
    const Shape* shape = member_shape(field, member, result.error);
    if (!shape)
        return result;
    Value found;
    result.error = read_member(owner, field, member, found);
    if (!result.error.empty())
        return result;

    const bool reference = shape->kind == Kind::Object || shape->kind == Kind::Component ||
                           found.is<Handle>() || expected.object;
    if (reference) {
        result.found = describe_reference(engine, found);
        GameObject* actual = referenced_object(engine, found);
        if (!expected.object) {
            result.equal = expected.value.is_none() && !actual;
            return result;
        }
        GameObject* wanted = resolve_object(engine, *expected.object, result.error);
        if (!wanted)
            return result;
        result.equal = actual == wanted;
        return result;
    }
    result.found = describe(found);
    if (found.is_number() && expected.value.is_number()) {
        // Integer fields compare exactly; anything with a float in it within the tolerance.
        if (found.is<int64_t>() && expected.value.is<int64_t>())
            result.equal = found.as<int64_t>() == expected.value.as<int64_t>();
        else
            result.equal =
                std::fabs(found.as_number() - expected.value.as_number()) <= kFloatTolerance;
        return result;
    }
    result.equal = found == expected.value;
    return result;
}

}  // namespace vexo::scenario
