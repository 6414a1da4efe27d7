#pragma once

// JSON libraries build values recursively, so a file nested deeper than the stack allows
// crashes its reader. Every JSON reader scans the text with this first.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vexo {

// Far more than any scene (whose objects may nest 256 deep), settings file or fill plan
// nests, far less than the stack holds.
inline constexpr size_t kDeepestJsonNesting = 1000;

// The offset of the first '[' or '{' (outside strings) that opens a level beyond
// kDeepestJsonNesting, or nothing when the text stays within it. Malformed text is left
// for the parser to report.
std::optional<size_t> too_deep_json_offset(std::string_view text);

}  // namespace vexo
