#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {
class Component;
class Engine;
class GameObject;
class TypeInfo;
struct FieldInfo;
}  // namespace vexo

namespace vexo::scenario {

struct ObjectName;

// A behaviour instance named in a script: `Type` (the type's one instance in the scene) or
// `Type(OBJECT)` (the instance on that object).
struct TargetName {
    std::string type;
    std::shared_ptr<const ObjectName> object;  // null: the type's one instance
    std::string text;                          // as written
};

// `name`, `name[I]` (one element of a list field) or `name[+]` (a new element at the end,
// for `set`), then any number of `.member` (a record's member, or x, y, z of a vector).
struct FieldName {
    std::string name;
    std::optional<size_t> index;
    bool append = false;
    std::vector<std::string> members;
    std::string text() const;
};

// A scene object named in a script:
//   /Root/Child         by names from a root
//   /#I/Child           from root number I (in the world's order of roots)
//   @TARGET             the object that carries a behaviour
//   @TARGET.FIELD[I]    the object a behaviour's field refers to
//   NAME                inside `Type(...)` only: the one object of that name
// each followed by any number of `/NAME` (child by name) or `/#I` (child by index).
struct ObjectName {
    enum class Base { Root, RootAt, Named, Carrier, Referenced };
    struct Step {
        std::string name;  // empty: by index
        size_t index = 0;
    };
    Base base = Base::Root;
    std::string name;   // Root, Named
    size_t index = 0;   // RootAt
    TargetName target;  // Carrier, Referenced
    FieldName field;    // Referenced
    std::vector<Step> steps;
    std::string text;  // as written
};

// Parsers return "" on success, else what is wrong with the text.
std::string parse_object(std::string_view text, ObjectName& out);
std::string parse_target(std::string_view text, TargetName& out);
// TARGET.MEMBER, where MEMBER is a field (with an optional [I] or [+] and .members when
// `is_field`) or a method.
std::string parse_member(std::string_view text, bool is_field, TargetName& target,
                         FieldName& member);
// TYPE.FIELD or TYPE.FIELD[I]
std::string parse_type_field(std::string_view text, std::string& type, FieldName& field);

// Every type name a target or object mentions, with the field it reads, if any; for
// checking a script against the registered types before it runs.
struct NamedField {
    std::string type;
    const FieldName* field = nullptr;  // null: the type alone
};
void collect_names(const TargetName& target, std::vector<NamedField>& out);
void collect_names(const ObjectName& object, std::vector<NamedField>& out);

// Lookups against a running engine. On failure they return null and say why in `error`;
// `absent`, when given, tells a name that finds nothing (destroyed, or never there) from
// one that cannot be resolved (several candidates, a field that holds no reference).
const TypeInfo* find_type(std::string_view name, std::string& error);
Component* resolve_target(Engine& engine, const TargetName& target, std::string& error,
                          bool* absent = nullptr);
GameObject* resolve_object(Engine& engine, const ObjectName& object, std::string& error,
                           bool* absent = nullptr);

}  // namespace vexo::scenario
