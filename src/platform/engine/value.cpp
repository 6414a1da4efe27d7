/*
 * Looks up record members and turns dynamic values into text for messages. member scans a record's
 * pairs, describe visits the variant and calls itself for nested lists and records, and kind_name
 * maps the variant's index to a fixed word. None of them changes the value.
 */
#include "platform/engine/value.h"

#include <fmt/format.h>

namespace vexo {

const Value* Value::member(std::string_view name) const {
    if (!is<ValueRecord>())
        return nullptr;
    // Pairs are searched in order, so with duplicate keys the first one wins. The pointer leads
    // into the record itself and must not outlive it or a change to it.
    for (const auto& [key, value] : as<ValueRecord>())
        if (key == name)
            return &value;
    return nullptr;
}

std::string describe(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return fmt::format("{}", i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const std::string& s) const { return fmt::format("\"{}\"", s); }
        std::string operator()(Vec3 v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
        std::string operator()(Handle h) const {
            return h.is_null() ? "none" : fmt::format("#{}", h.index);
        }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            for (size_t i = 0; i < l.size(); ++i)
                out += (i ? ", " : "") + describe(l[i]);
            return out + "]";
        }
        std::string operator()(const ValueRecord& r) const {
            std::string out = "{";
            for (size_t i = 0; i < r.size(); ++i)
                out += fmt::format("{}{}: {}", i ? ", " : "", r[i].first, describe(r[i].second));
            return out + "}";
        }
    };
    return std::visit(Visitor{}, value.data);
}

const char* kind_name(const Value& value) {
    // Indexed by the variant's alternative, so the order must match Value::Data: a double is
    // alternative 3, "float".
    constexpr const char* names[] = {"none",   "boolean",   "integer", "float", "text",
                                     "vector", "reference", "list",    "record"};
    return names[value.data.index()];
}

}  // namespace vexo
