#include "platform/window/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexo::window::ui {
namespace {

// Every byte is as wide as the pixel size, so widths are easy to reckon.
float measure(std::string_view text, float size) {
    return float(text.size()) * size;
}

std::vector<std::string> lines_of(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines)
        out.emplace_back(line.text);
    return out;
}

TEST(TextLayout, WrapsAtSpacesToTheWidth) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Loading...", 100, {"Loading..."}},
        {"Watch a short video", 100, {"Watch a", "short", "video"}},
        {"Watch a short video", 1000, {"Watch a short video"}},
        {"Unbreakablewordhere now", 50, {"Unbreakablewordhere", "now"}},
        {"two\nlines", 1000, {"two", "lines"}},
        {"  spaced   out  ", 1000, {"spaced   out"}},
        {"", 100, {""}},
    };
    std::vector<TextLine> out;
    for (const Case& c : cases) {
        wrap_text(c.text, c.width, 10, measure, out);
        EXPECT_EQ(lines_of(out), c.lines) << c.text;
    }
}

TEST(TextLayout, FitsTheLargestSizeThatFitsBothWays) {
    std::vector<TextLine> out;
    // One line of 10 bytes in 200 x 100: the width allows 20, the height 100.
    EXPECT_FLOAT_EQ(fit_text("0123456789", 200, 100, 20, 5, 1, measure, out), 20);
    // Too wide at 30: shrinks by tenths until 10 bytes fit 200 (27, 24.3, 21.87, 19.683).
    EXPECT_NEAR(fit_text("0123456789", 200, 100, 30, 5, 1, measure, out), 19.683f, 1e-3);
    // Never below the smallest size, even when nothing fits.
    EXPECT_FLOAT_EQ(fit_text("0123456789", 10, 10, 30, 8, 1, measure, out), 8);
}

TEST(TextLayout, DecodesUtf8AndSurvivesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> code_points;
    };
    const Case cases[] = {
        {"A$", {'A', '$'}},
        {"\u25b2\u2605", {0x25b2, 0x2605}},
        {"\xc3\xa9", {0xe9}},
        {"\xff"
         "A",
         {0xfffd, 'A'}},
        {"\xe2\x96", {0xfffd, 0xfffd}},  // cut short
        {"\xc3"
         "A",
         {0xfffd, 'A'}},  // a continuation byte missing
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> decoded;
        for (size_t at = 0; at < c.text.size();)
            decoded.push_back(next_code_point(c.text, at));
        EXPECT_EQ(decoded, c.code_points) << c.text;
    }
}

}  // namespace
}  // namespace vexo::window::ui
