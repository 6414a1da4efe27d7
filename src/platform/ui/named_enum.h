#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/type_info.h"

namespace vexo {

// Scene data names an enum's values by word ("center", "left_to_right"), not by number.
// An enum opts in by specialising NamedEnum with its table of (value, word) pairs, then
// ValueTraits as `template <> struct ValueTraits<E> : NamedEnumTraits<E> {};`.
template <class E>
struct NamedEnum;

namespace detail {
template <class E>
std::string named_enum_words() {
    std::string words;
    for (const auto& [value, word] : NamedEnum<E>::kNames) {
        (void)value;
        words += words.empty() ? "" : ", ";
        words += word;
    }
    return words;
}
}  // namespace detail

template <class E>
struct NamedEnumTraits {
    static const Shape& shape() { return ValueTraits<std::string>::shape(); }
    static Value to_value(E v) {
        for (const auto& [value, word] : NamedEnum<E>::kNames)
            if (value == v)
                return Value(std::string(word));
        return Value(std::string());
    }
    static std::string from_value(const Value& v, E& out, const ConvertContext&) {
        if (v.is<std::string>())
            for (const auto& [value, word] : NamedEnum<E>::kNames)
                if (word == v.as<std::string>()) {
                    out = value;
                    return {};
                }
        return describe(v) + " is not one of: " + detail::named_enum_words<E>();
    }
};

}  // namespace vexo
