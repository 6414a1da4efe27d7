#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vexo::window::ui {

// The width of a run of text at a pixel size, in pixels.
using MeasureText = std::function<float(std::string_view text, float pixel_size)>;

struct TextLine {
    std::string_view text;
    float width = 0;
};

// Breaks `text` into lines no wider than `max_width` at spaces (and always at '\n'). A
// single word wider than the line keeps a line of its own. `out` is cleared first.
void wrap_text(std::string_view text, float max_width, float pixel_size, const MeasureText& measure,
               std::vector<TextLine>& out);

// The size of a text that fits its box: from `start_size` down in steps of a tenth,
// the first size at which the wrapped lines, `line_spacing` sizes apart, fit both ways
// (never below `min_size`). `out` holds the lines at that size.
float fit_text(std::string_view text, float box_width, float box_height, float start_size,
               float min_size, float line_spacing, const MeasureText& measure,
               std::vector<TextLine>& out);

// The next code point of UTF-8 `text` from `at`, which moves past it. A broken sequence
// reads as U+FFFD one byte at a time, so outside text never stalls or overreads.
uint32_t next_code_point(std::string_view text, size_t& at);

}  // namespace vexo::window::ui
