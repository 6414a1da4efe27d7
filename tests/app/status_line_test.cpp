/*
 * Checks how a status text becomes one terminal line: carriage return, at most columns - 1
 * characters, then the escape sequence that erases what a longer earlier text left behind.
 */
#include "app/status_line.h"

#include <gtest/gtest.h>

namespace vexo::testing {
namespace {

// Twelve columns leave eleven characters, "Vexo | Game"; one or zero columns leave none, but the
// line is still cleared.
TEST(StatusLine, IsRewrittenInPlaceCutToTheTerminalAndClearedToItsEnd) {
    const struct {
        const char* name;
        std::string text;
        int columns;
        std::string expected;
    } cases[] = {
        {"fits", "Vexo | Startup | 1.0 s", 80, "\rVexo | Startup | 1.0 s\x1b[K"},
        {"one column stays free", "0123456789", 10, "\r012345678\x1b[K"},
        {"cut", "Vexo | GamePlay | 12.5 s | level 3", 12, "\rVexo | Game\x1b[K"},
        {"characters, not bytes", "Vexo | Brøkén", 13, "\rVexo | Brøké\x1b[K"},
        {"only its first line", "Vexo\nsecond", 80, "\rVexo\x1b[K"},
        {"no room", "Vexo", 1, "\r\x1b[K"},
        {"no width", "Vexo", 0, "\r\x1b[K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_for_terminal(c.text, c.columns), c.expected) << c.name;
}

TEST(StatusLine, ANonTerminalHasTheFallbackWidth) {
    EXPECT_EQ(terminal_columns(-1), 80);
}

}  // namespace
}  // namespace vexo::testing
