#pragma once

// The sequence of writes the save writer makes and the crash tests check: step N sets
// slot N % kSlots, an int (N) in the even slots and a text ("step N") in the odd ones, so
// both kinds of value and many keys are in play.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>

namespace vexo::save_steps {

inline constexpr int64_t kSlots = 24;
// A checkpoint every this many steps, so kills land in those too.
inline constexpr int64_t kFlushEvery = 40;

inline std::string key_of(int64_t step) {
    return fmt::format("slot{:02}", step % kSlots);
}

inline std::variant<int32_t, std::string> value_of(int64_t step) {
    if (step % 2 == 0)
        return static_cast<int32_t>(step);
    return fmt::format("step {}", step);
}

// The step a stored value says was written, or nothing when it is no value of a step.
inline std::optional<int64_t> step_of(const std::variant<int32_t, std::string>& value) {
    if (const auto* number = std::get_if<int32_t>(&value))
        return *number;
    const std::string& text = std::get<std::string>(value);
    if (!text.starts_with("step "))
        return std::nullopt;
    try {
        return std::stoll(text.substr(5));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace vexo::save_steps
