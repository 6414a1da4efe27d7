/*
 * Scans JSON text once with a depth counter instead of recursion, so deep nesting costs no stack.
 */
#include "platform/engine/json_nesting.h"

namespace vexo {

std::optional<size_t> too_deep_json_offset(std::string_view text) {
    size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so \" does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kDeepestJsonNesting)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Skipped at depth 0, where the unsigned count would wrap around.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace vexo
