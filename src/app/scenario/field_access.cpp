/*
 * Turns a parsed field name such as `pos.x` or `hits[2].speed` into a shape to check against, or
 * into a value to read, write or compare. Two walks mirror each other: one follows the declared
 * Shape and needs no scene, the other follows the Value a component holds. Reads and writes work
 * on a local copy of the whole field, so a write reaches the component only through the final
 * field.set. write_member does not test the kind of the value it is given; check_value_for_field
 * does that and belongs before it.
 */
#include "app/scenario/field_access.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace vexo::scenario {

namespace {

int vector_axis(std::string_view name) {
    return name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
}

// Takes z for every number but 0 and 1, so callers must rule out -1 first. The reference lets
// write_member change one component in place.
float& axis_of(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The members after the field, walked through `shape`: a record's by name, a vector's x,
// y and z.
const Shape* walk_members(const Shape* shape, const FieldName& member, std::string& error) {
    // The path grows only after a step succeeds, so an error names the last part that was reached:
    // for `a.b.c` with no `c`, it starts with "a.b has no member".
    std::string path = member.name;
    for (const std::string& name : member.members) {
        if (shape->kind == Kind::Record) {
            const FieldInfo* inner = shape->record().find(name);
            if (!inner) {
                std::string names;
                for (const FieldInfo& f : shape->record().fields)
                    names += (names.empty() ? "" : ", ") + f.name;
                error = fmt::format("{} has no member \"{}\" (its members: {})", path, name, names);
                return nullptr;
            }
            shape = inner->shape;
        } else if (shape->kind == Kind::Vec3 && vector_axis(name) >= 0) {
            // Static because the caller keeps the returned pointer after this call. An axis is a
            // plain Float, so a further step such as `pos.x.y` fails in the branch below.
            static const Shape kAxis{Kind::Float};
            shape = &kAxis;
        } else {
            error = fmt::format("{} holds {}, which has no member \"{}\"", path, describe(*shape),
                                name);
            return nullptr;
        }
        path += "." + name;
    }
    return shape;
}

// The shape that a value written to or compared with this name must fit. An index or [+] first
// steps from the list to its element; a list with neither is refused here, unlike in
// check_member_names.
const Shape* member_shape(const FieldInfo& field, const FieldName& member, std::string& error) {
    const Shape* shape = field.shape;
    if (member.index || member.append) {
        if (shape->kind != Kind::List) {
            error = fmt::format("{} is not a list, so it takes no index", field.name);
            return nullptr;
        }
        return walk_members(shape->element, member, error);
    }
    if (shape->kind == Kind::List) {
        error = fmt::format("{} is a list: name one element, {}[I]", field.name, field.name);
        return nullptr;
    }
    return walk_members(shape, member, error);
}

// The value the members name inside `at`; null with `error` set when one is missing.
Value* member_value(Value& at, const FieldName& member, std::string& error) {
    Value* value = &at;
    for (const std::string& name : member.members) {
        if (!value->is<ValueRecord>()) {
            error = fmt::format("{} holds {}, not a record", member.text(), describe(*value));
            return nullptr;
        }
        Value* inner = nullptr;
        for (auto& [key, item] : std::get<ValueRecord>(value->data))
            if (key == name)
                inner = &item;
        if (!inner) {
            error = fmt::format("{} has no member \"{}\"", member.text(), name);
            return nullptr;
        }
        value = inner;
    }
    return value;
}

// Splits a trailing vector axis (`.x`) off the members: the vector is read or written whole.
int trailing_axis(const Value& root, FieldName& member, std::string& error) {
    if (member.members.empty() || vector_axis(member.members.back()) < 0)
        return -1;
    // A record may have a member that is really called x, so the holder is looked up first and the
    // name is split only when the holder is a Vec3. For `pos.x` the outer name is `pos`, the axis
    // is 0, and `member` shrinks to `pos`.
    FieldName outer = member;
    outer.members.pop_back();
    // member_value needs a mutable value, hence the copy. If it fails, the caller's own walk over
    // the unsplit name stops at the same step and writes the message again.
    Value copy = root;
    Value* holder = member_value(copy, outer, error);
    if (!holder || !holder->is<Vec3>())
        return -1;
    const int axis = vector_axis(member.members.back());
    member = std::move(outer);
    return axis;
}

// The reference a field of `shape` takes for `object`.
std::string object_value(Engine& engine, const Shape& shape, const ObjectName& member, Value& out) {
    std::string error;
    GameObject* object = resolve_object(engine, member, error);
    if (!object)
        return error;
    // A Component field refers to the component of its declared type on the named object, so an
    // object without one is an error. Other shapes take the object's own handle.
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

// Reduces a reference to the object behind it, so a component's handle and its object's handle
// compare as the same thing. Null covers non-handles and handles that no longer resolve.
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

// Unlike member_shape, this accepts a list field named whole, since no value is being matched with
// it. Members straight after such a list still fail in walk_members.
std::string check_member_names(const FieldInfo& field, const FieldName& member) {
    std::string error;
    const Shape* shape = field.shape;
    if (member.index || member.append) {
        if (shape->kind != Kind::List)
            return fmt::format("{} is not a list, so it takes no index", field.name);
        shape = shape->element;
    }
    walk_members(shape, member, error);
    return error;
}

namespace {

// Whether `value` fits a field (or member) of `shape` called `name`.
std::string check_value_for_shape(const Shape* shape, const std::string& name,
                                  const ValueArg& value, bool allow_object) {
    if (value.record) {
        if (shape->kind != Kind::Record)
            return fmt::format("{} takes {}, not a record", name, describe(*shape));
        // Only the members written are checked, so a record may be partial. The name grows with
        // each level, so a nested message starts with the full path, such as `spawn.pos`.
        for (const RecordMember& member : value.members) {
            const std::string& member_name = member.name;
            const FieldInfo* inner = shape->record().find(member_name);
            if (!inner) {
                std::string names;
                for (const FieldInfo& f : shape->record().fields)
                    names += (names.empty() ? "" : ", ") + f.name;
                return fmt::format("{} has no member \"{}\" (its members: {})", name, member_name,
                                   names);
            }
            if (std::string error = check_value_for_shape(inner->shape, name + "." + member_name,
                                                          member.value, allow_object);
                !error.empty())
                return error;
        }
        return {};
    }
    // This comes before the kinds are looked at, so even a field of Kind::Any refuses an object
    // name where the caller does not allow one.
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
            fits = value.value.is<Vec3>();
            break;
        case Kind::List:
            return fmt::format(
                "{} holds {}, which a script cannot write or compare whole: name "
                "one element or member",
                name, describe(*shape));
        case Kind::Record:
            return fmt::format(
                "{} holds {}: write its members as {{MEMBER VALUE, ...}}, or name one member", name,
                describe(*shape));
    }
    if (fits)
        return {};
    return fmt::format("{} takes {}, not {}", name, describe(*shape), value.text);
}

// The value a script's VALUE stands for in a field of `shape`: objects become references,
// and a record its members (the ones it names).
std::string resolved_value(Engine& engine, const Shape& shape, const ValueArg& value, Value& out) {
    if (value.object)
        return object_value(engine, shape, *value.object, out);
    if (!value.record) {
        out = value.value;
        return {};
    }
    // Built aside and moved into `out` only after each member has resolved, so a failure leaves
    // `out` as it was. Each level puts its member name before the message, giving text like `a: b:
    // ...`.
    ValueRecord members;
    for (const RecordMember& member : value.members) {
        const FieldInfo* inner =
            shape.kind == Kind::Record ? shape.record().find(member.name) : nullptr;
        if (!inner)
            return fmt::format("no member \"{}\"", member.name);
        Value v;
        if (std::string error = resolved_value(engine, *inner->shape, member.value, v);
            !error.empty())
            return fmt::format("{}: {}", member.name, error);
        members.emplace_back(member.name, std::move(v));
    }
    out = Value(std::move(members));
    return {};
}

// Writes `v` into `slot`: a record's members over the ones it holds, anything else whole.
void store_value(Value& slot, Value v) {
    if (!v.is<ValueRecord>() || !slot.is<ValueRecord>()) {
        slot = std::move(v);
        return;
    }
    auto& held = std::get<ValueRecord>(slot.data);
    // A held {a 1, b 2} given {b 3} becomes {a 1, b 3}, and a member not yet held is added at the
    // end. The merge is one level deep: a record inside the given one replaces the held member
    // whole.
    for (auto& given : std::get<ValueRecord>(v.data)) {
        auto it = std::find_if(held.begin(), held.end(),
                               [&](const auto& entry) { return entry.first == given.first; });
        if (it != held.end())
            it->second = std::move(given.second);
        else
            held.push_back(std::move(given));
    }
}

}  // namespace

std::string check_value_for_field(const FieldInfo& field, const FieldName& member,
                                  const ValueArg& value, bool allow_object) {
    std::string error;
    const Shape* shape = member_shape(field, member, error);
    if (!shape)
        return error;
    return check_value_for_shape(shape, member.text(), value, allow_object);
}

std::string read_member(const Component& owner, const FieldInfo& field, const FieldName& member,
                        Value& out) {
    Value whole = field.get(&owner);
    Value* at = &whole;
    if (member.index) {
        if (!whole.is<ValueList>())
            return fmt::format("{} is not a list", field.name);
        auto& list = std::get<ValueList>(whole.data);
        if (*member.index >= list.size())
            return fmt::format("{} has {} elements, so no [{}]", field.name, list.size(),
                               *member.index);
        at = &list[*member.index];
    }
    std::string error;
    // trailing_axis shortens the name, so it works on a copy. The split has to come before the
    // walk, because member_value steps only into records, not into vectors.
    FieldName inner = member;
    const int axis = trailing_axis(*at, inner, error);
    Value* value = member_value(*at, inner, error);
    if (!value)
        return error;
    out = axis >= 0 ? Value(double(axis_of(std::get<Vec3>(value->data), axis))) : *value;
    return {};
}

std::string write_member(Engine& engine, Component& owner, const FieldInfo& field,
                         const FieldName& member, const ValueArg& value) {
    std::string error;
    const Shape* shape = member_shape(field, member, error);
    if (!shape)
        return error;
    Value v;
    error = resolved_value(engine, *shape, value, v);
    if (!error.empty())
        return error;
    Value whole = field.get(&owner);
    Value* at = &whole;
    if (member.index || member.append) {
        auto& items = std::get<ValueList>(whole.data);
        if (member.append) {
            // A new element starts as a copy of the last one, or empty, and takes the
            // value (or the value's member) after; a record given whole starts empty, so
            // the members it does not name keep their defaults.
            items.push_back(items.empty() || member.members.empty() ? Value() : items.back());
            // Taken after push_back, which may move the elements. With a last element {a 1, b 2},
            // `hits[+].b 5` ends as {a 1, b 5}, while `hits[+] {b 5}` hands just {b 5} to
            // field.set.
            at = &items.back();
        } else if (*member.index >= items.size()) {
            return fmt::format("{} has {} elements, so no [{}]", field.name, items.size(),
                               *member.index);
        } else {
            at = &items[*member.index];
        }
    }
    FieldName inner = member;
    const int axis = trailing_axis(*at, inner, error);
    Value* slot = member_value(*at, inner, error);
    if (!slot)
        return error;
    if (axis >= 0)
        axis_of(std::get<Vec3>(slot->data), axis) = float(v.as_number());
    else
        store_value(*slot, std::move(v));
    // Up to here only the local copy has changed, so the earlier returns leave the component as it
    // was. The whole field goes back in one call, even for one element or axis.
    error = field.set(&owner, whole, ConvertContext{&engine.entities()});
    return error.empty() ? std::string() : fmt::format("{}: {}", member.text(), error);
}

std::string describe_reference(Engine& engine, const Value& value) {
    // No value and a null handle both read as none; a handle that is set but no longer resolves is
    // told apart below.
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
    if (expected.record) {
        // A record matches when every member it names does.
        result.equal = true;
        // Each member is compared under a longer name, so nested records recurse. A mismatch does
        // not stop the loop, so `found` shows the other members too: expecting {a 1, b 2} where b
        // is 3 gives "{a 1, b 3}" and not equal. An error does stop it.
        for (const RecordMember& named : expected.members) {
            const std::string& name = named.name;
            FieldName inner = member;
            inner.members.push_back(name);
            Comparison part = compare_member(engine, owner, field, inner, named.value);
            if (!part.error.empty())
                return part;
            result.equal = result.equal && part.equal;
            result.found +=
                fmt::format("{}{} {}", result.found.empty() ? "{" : ", ", name, part.found);
        }
        result.found += "}";
        return result;
    }
    Value found;
    result.error = read_member(owner, field, member, found);
    if (!result.error.empty())
        return result;

    // An Any field has no fixed kind, so the value found or an object named in the script can also
    // make this a comparison of references.
    const bool reference = shape->kind == Kind::Object || shape->kind == Kind::Component ||
                           found.is<Handle>() || expected.object;
    if (reference) {
        result.found = describe_reference(engine, found);
        GameObject* actual = referenced_object(engine, found);
        if (!expected.object) {
            // Without an object name only none can match. A handle to a destroyed object counts as
            // none here, though `found` still says that it was destroyed.
            result.equal = expected.value.is_none() && !actual;
            return result;
        }
        // An expected object that cannot be resolved is an error, not a mismatch. The test is on
        // game objects, so a component reference equals the object that carries the component.
        GameObject* wanted = resolve_object(engine, *expected.object, result.error);
        if (!wanted)
            return result;
        result.equal = actual == wanted;
        return result;
    }
    result.found = describe(found);
    if (found.is<Vec3>() && expected.value.is<Vec3>()) {
        // One distance over all three axes, not a test per axis: (0, 0, 0) and (0, 0.0005, 0)
        // match, because 0.0005 is within 0.001.
        result.equal = distance(found.as<Vec3>(), expected.value.as<Vec3>()) <= kVectorTolerance;
        return result;
    }
    // The tolerance absorbs float storage: 0.1 kept in a float reads back about 1.5e-9 off the
    // double 0.1, far within 1e-4. An integer 3 also matches 3.00005, but two integers have to be
    // the same.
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
