#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/type_info.h"

namespace vexo {

// A reflected enum of the render types, written as a word in scene data. A type T lists
// its words in `RenderEnum<T>::names` (value, word pairs); reading a word that is not in
// the list is a fault that lists the words it takes.
template <class T>
struct RenderEnum;

namespace detail {

template <class T>
std::string render_enum_list() {
    std::string list;
    for (const auto& [value, name] : RenderEnum<T>::names) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

}  // namespace detail

template <class T>
bool parse_render_enum(std::string_view text, T& out) {
    for (const auto& [value, name] : RenderEnum<T>::names) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

template <class T>
std::string_view render_enum_name(T value) {
    for (const auto& [v, name] : RenderEnum<T>::names)
        if (v == value)
            return name;
    return {};
}

// ValueTraits for a RenderEnum: specialise ValueTraits<T> by deriving from this.
template <class T>
struct RenderEnumTraits {
    static const Shape& shape() { return ValueTraits<std::string>::shape(); }
    static Value to_value(T v) { return Value(std::string(render_enum_name(v))); }
    static std::string from_value(const Value& v, T& out, const ConvertContext&) {
        if (!v.is<std::string>())
            return detail::mismatch("a text", v);
        if (parse_render_enum(v.as<std::string>(), out))
            return {};
        return "unknown " + std::string(RenderEnum<T>::kind) + " \"" + v.as<std::string>() +
               "\" (" + detail::render_enum_list<T>() + ")";
    }
};

}  // namespace vexo
