#pragma once

#include <string>

#include "app/scenario/script.h"
#include "platform/engine/type_info.h"

namespace vexo {
class Engine;
}

namespace vexo::scenario {

// Reading, writing and comparing one behaviour field as `set` and `expect field` name it:
// FIELD, FIELD[I] for one element of a list field, FIELD[+] for a new last element, and
// .member after either for a record's member or a vector's x, y or z.

// Floats compare equal within this much.
inline constexpr double kFloatTolerance = 1e-4;
// Vectors: the distance between them.
inline constexpr double kVectorTolerance = 1e-3;

// The shape FIELD names with its index and members: "" or why it names nothing.
std::string check_member_names(const FieldInfo& field, const FieldName& member);

// Whether `value` suits the field (or the element): "" when it does, else why not, starting
// with the field's name. `allow_object`: the value may name a scene object.
std::string check_value_for_field(const FieldInfo& field, const FieldName& member,
                                  const ValueArg& value, bool allow_object);

// The field's value (or the element's) in `out`; "" or why it cannot be read.
std::string read_member(const Component& owner, const FieldInfo& field, const FieldName& member,
                        Value& out);

// Writes the value, resolving a named object to the reference the field takes.
std::string write_member(Engine& engine, Component& owner, const FieldInfo& field,
                         const FieldName& member, const ValueArg& value);

struct Comparison {
    bool equal = false;
    std::string found;  // the value found, for messages
    std::string error;  // set when the comparison could not be made
};
Comparison compare_member(Engine& engine, const Component& owner, const FieldInfo& field,
                          const FieldName& member, const ValueArg& expected);

// "none", "/Root/A", "Probe on /Root/A" or "a destroyed object" for a reference value.
std::string describe_reference(Engine& engine, const Value& value);

}  // namespace vexo::scenario
