/*
 * Answers questions about described types at run time: finds fields and methods by name, checks
 * that arguments and references fit, and keeps the component types by name. Searches of a type
 * start at the type itself and climb through its bases, so a derived member hides a base one of
 * the same name. The checks return an empty text on success and otherwise a reason that callers
 * can pass on.
 */
#include "platform/engine/type_info.h"

#include <fmt/format.h>

#include "platform/engine/component.h"

namespace vexo {

std::unique_ptr<Component> TypeInfo::create() const {
    // An abstract type has no factory and gives null.
    return factory_ ? factory_() : nullptr;
}

const FieldInfo* TypeInfo::find_field(std::string_view field_name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& f : t->fields_)
            if (f.name == field_name)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::find_method(std::string_view method_name) const {
    // Once the index is filled, a miss in it is final, since it covers the bases too; until then
    // the lists are walked.
    if (methods_indexed_) {
        const auto it = method_index_.find(method_name);
        return it == method_index_.end() ? nullptr : it->second;
    }
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const MethodInfo& m : t->methods_)
            if (m.name == method_name)
                return &m;
    return nullptr;
}

// Pairs are matched by slot index alone, so `h` must also still resolve before its copy is taken.
// A dead handle comes back as it was.
Handle HandleRemap::map(Handle h) const {
    for (const auto& [index, copy] : *pairs)
        if (index == h.index)
            return entities->resolve(h) ? copy : h;
    return h;
}

// Rewrites the handles inside the value in place. Unlike the walk over a Ref, this leaves a handle
// whose target died as it is instead of emptying it.
void HandleWalk<Value>::remap(Value& value, const HandleRemap& m) {
    for_each_handle(value, [&m](Handle& h) { h = m.map(h); });
}

// is_a() comes here only when `other` lies at depth 8 or more, past the ancestors each type
// stores, so the cost of this walk is rarely paid.
bool TypeInfo::is_deep_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other)
            return true;
    return false;
}

const FieldInfo* RecordInfo::find(std::string_view field_name) const {
    for (const FieldInfo& f : fields)
        if (f.name == field_name)
            return &f;
    return nullptr;
}

std::string describe(const Shape& shape) {
    switch (shape.kind) {
        case Kind::Bool:
            return "true or false";
        case Kind::Int:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "a text";
        case Kind::Vec3:
            return "a vector [x, y, z]";
        case Kind::Object:
            return "a reference to a scene object";
        case Kind::Component:
            return "a reference to a " + shape.component_type().name() + " component";
        case Kind::List:
            // Recurses into the element, so a list of integer lists reads "a list of a list of an
            // integer".
            return "a list of " + describe(*shape.element);
        case Kind::Record:
            return "a " + shape.record().name + " record";
        case Kind::Any:
            return "any value";
    }
    return "?";
}

std::string check_argument(const MethodInfo& method, const Value& value) {
    if (!method.has_argument) {
        return value.is_none() ? std::string()
                               : fmt::format("method \"{}\" takes no argument", method.name);
    }
    bool fits = false;
    switch (method.argument) {
        case Kind::Bool:
            fits = value.is<bool>();
            break;
        case Kind::Int:
            fits = value.is<int64_t>();
            break;
        case Kind::Float:
            fits = value.is_number();
            break;
        case Kind::String:
            fits = value.is<std::string>();
            break;
        default:
            // The other kinds cannot be passed as an argument, so `fits` stays false whatever the
            // value.
            break;
    }
    if (fits)
        return {};
    Shape expected{method.argument};
    return fmt::format("method \"{}\" takes {}, not {}", method.name, describe(expected),
                       value.is_none() ? std::string("nothing") : describe(value));
}

namespace detail {

std::string mismatch(const char* expected, const Value& found) {
    if (found.is_none())
        return fmt::format("expected {}, found nothing", expected);
    return fmt::format("expected {}, found {} {}", expected, kind_name(found), describe(found));
}

std::string check_reference(Handle h, const TypeInfo* component_type, const ConvertContext& cx) {
    if (!cx.entities)
        return "references cannot be resolved here";
    SceneEntity* entity = cx.entities->resolve(h);
    if (!entity)
        return "the reference names nothing that exists";
    // Objects and components share one kind of handle, so one that resolves may still name the
    // wrong sort of entity; a null component type marks a scene object.
    const TypeInfo* actual = entity->component_type();
    if (!component_type) {
        if (actual)
            return fmt::format("expected a scene object, found a {} component", actual->name());
        return {};
    }
    if (!actual)
        return fmt::format("expected a {} component, found a scene object", component_type->name());
    if (!actual->is_a(*component_type))
        return fmt::format("expected a {} component, found a {}", component_type->name(),
                           actual->name());
    return {};
}

}  // namespace detail

TypeRegistry& TypeRegistry::global() {
    // Built on first use, so types can be added during static initialization, whatever order the
    // source files are initialized in.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(const TypeInfo& type) {
    // The registry keeps the type's address, so the type must outlive its use here. Adding the
    // same type twice changes nothing.
    auto [it, inserted] = types_.emplace(type.name(), &type);
    assert((inserted || it->second == &type) && "two component types share a name");
    (void)it;
    (void)inserted;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, type] : types_)
        out.push_back(type);
    return out;
}

}  // namespace vexo
