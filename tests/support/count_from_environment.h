#pragma once

// How many rounds a long test runs: the environment variable `name` when it holds a
// positive number, else `fallback`.

#include <cstdlib>

namespace vexo::testing {

inline int count_from_environment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && count > 0 && count < 1'000'000 ? static_cast<int>(count)
                                                                         : fallback;
}

}  // namespace vexo::testing
