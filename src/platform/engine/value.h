#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/math.h"

namespace vexo {

// Names a scene object or component: a slot index plus the slot's generation when it
// was handed out. Index 0 is null; a destroyed entity's handle stops resolving.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool is_null() const { return index == 0; }
    bool operator==(const Handle&) const = default;
};

struct Value;
using ValueList = std::vector<Value>;
using ValueRecord = std::vector<std::pair<std::string, Value>>;

// The dynamic value that scene data, scenario scripts and reflected fields exchange.
struct Value {
    using Data = std::variant<std::monostate, bool, int64_t, double, std::string, Vec3, Handle,
                              ValueList, ValueRecord>;
    Data data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(int64_t{i}) {}
    Value(int64_t i) : data(i) {}
    Value(double d) : data(d) {}
    Value(float f) : data(double{f}) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(Vec3 v) : data(v) {}
    Value(Handle h) : data(h) {}
    Value(ValueList l) : data(std::move(l)) {}
    Value(ValueRecord r) : data(std::move(r)) {}

    bool is_none() const { return std::holds_alternative<std::monostate>(data); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(data);
    }
    template <class T>
    const T& as() const {
        return std::get<T>(data);
    }
    // A number of either kind, for float fields that accept integer literals.
    bool is_number() const { return is<int64_t>() || is<double>(); }
    double as_number() const { return is<int64_t>() ? double(as<int64_t>()) : as<double>(); }

    const Value* member(std::string_view name) const;  // record member or nullptr

    bool operator==(const Value&) const = default;
};

// Calls fn(Handle&) for every reference the value holds, in lists and records too.
template <class F>
void for_each_handle(Value& value, F&& fn) {
    if (value.is<Handle>()) {
        fn(std::get<Handle>(value.data));
    } else if (value.is<ValueList>()) {
        for (Value& item : std::get<ValueList>(value.data))
            for_each_handle(item, fn);
    } else if (value.is<ValueRecord>()) {
        for (auto& [key, item] : std::get<ValueRecord>(value.data))
            for_each_handle(item, fn);
    }
}

// Short text of a value for messages: 3, 2.5, true, "text", none, (1, 2, 3), [..], {..}.
std::string describe(const Value& value);
// Name of the value's kind for messages: "integer", "float", "text", ...
const char* kind_name(const Value& value);

}  // namespace vexo
