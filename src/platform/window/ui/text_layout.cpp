/*
 * Breaks text into lines that fit a width, looks for a size at which those lines fit a box, and
 * decodes UTF-8 one code point at a time. fit_text runs wrap_text again for each size it tries,
 * and wrap_text passes each paragraph to wrap_paragraph, which appends to the same output. The
 * lines are views into the caller's text, so that text has to outlive them.
 */
#include "platform/window/ui/text_layout.h"

#include <algorithm>

namespace vexo::window::ui {

namespace {

std::string_view trim_spaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

void wrap_paragraph(std::string_view paragraph, float max_width, float pixel_size,
                    const MeasureText& measure, std::vector<TextLine>& out) {
    paragraph = trim_spaces(paragraph);
    if (paragraph.empty()) {
        // An empty paragraph still takes a line, so blank lines count towards the height in
        // fit_text.
        out.push_back({paragraph, 0});
        return;
    }
    size_t line_start = 0;
    size_t last_fit_end = std::string_view::npos;  // end of the longest run that fits
    size_t at = 0;
    while (at <= paragraph.size()) {
        const size_t word_end = std::min(paragraph.find(' ', at), paragraph.size());
        const std::string_view candidate = paragraph.substr(line_start, word_end - line_start);
        // The first word of a line is accepted whatever its width, so the loop always moves on. At
        // one unit per character and a width of 6, "aa bbb cc" breaks after "aa bbb".
        if (measure(candidate, pixel_size) <= max_width || last_fit_end == std::string_view::npos) {
            last_fit_end = word_end;
        } else {
            const std::string_view line =
                trim_spaces(paragraph.substr(line_start, last_fit_end - line_start));
            out.push_back({line, measure(line, pixel_size)});
            line_start = last_fit_end;
            while (line_start < paragraph.size() && paragraph[line_start] == ' ')
                ++line_start;
            last_fit_end = std::string_view::npos;
            at = line_start;
            continue;
        }
        at = word_end + 1;
    }
    const std::string_view rest = trim_spaces(paragraph.substr(line_start));
    if (!rest.empty())
        out.push_back({rest, measure(rest, pixel_size)});
}

}  // namespace

void wrap_text(std::string_view text, float max_width, float pixel_size, const MeasureText& measure,
               std::vector<TextLine>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        wrap_paragraph(text.substr(start, end == std::string_view::npos ? text.npos : end - start),
                       max_width, pixel_size, measure, out);
        // A text that ends in '\n' gets a last empty line, and an empty text gets one line.
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

float fit_text(std::string_view text, float box_width, float box_height, float start_size,
               float min_size, float line_spacing, const MeasureText& measure,
               std::vector<TextLine>& out) {
    float size = std::max(start_size, min_size);
    while (true) {
        wrap_text(text, box_width, size, measure, out);
        const bool fits_down = float(out.size()) * size * line_spacing <= box_height;
        const bool fits_across = std::all_of(
            out.begin(), out.end(), [&](const TextLine& line) { return line.width <= box_width; });
        if ((fits_down && fits_across) || size <= min_size)
            return size;
        // The clamp lands exactly on min_size, which ends the loop even if the text still
        // overflows: from 20 with a minimum of 15, the sizes are 20, 18, 16.2 and 15.
        size = std::max(size * 0.9f, min_size);
    }
}

// `at` must be below text.size(), as the lead byte is read without a check.
uint32_t next_code_point(std::string_view text, size_t& at) {
    constexpr uint32_t kReplacement = 0xfffd;
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(at);
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        cp = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        cp = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + size_t(extra) >= text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + size_t(i)) & 0xc0) != 0x80) {
            // Only the lead byte is skipped, so C3 41 gives U+FFFD and then 'A'.
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        cp = (cp << 6) | (byte(at + size_t(i)) & 0x3f);
    }
    at += size_t(extra) + 1;
    return cp;
}

}  // namespace vexo::window::ui
