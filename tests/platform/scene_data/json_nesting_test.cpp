/*
 * Checks the limit on JSON nesting, both through the full parser and through the scan that gives
 * the offset of the first bracket that is too deep.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/engine/json_nesting.h"
#include "platform/scene_data/json_file.h"

namespace vexo::scene_json {
namespace {

using ::testing::ElementsAre;

// `{"x": [[[...]]], "scene": "S"}` with `depth` levels in all, the list starting on line 2.
std::string nested(size_t depth) {
    // The outer object is a level too, so the lists make up the rest.
    const size_t lists = depth - 1;
    return "{\n\"x\": " + std::string(lists, '[') + std::string(lists, ']') + ", \"scene\": \"S\"}";
}

TEST(JsonNesting, ADocumentNestedTooDeepIsRefusedWithItsLine) {
    // Deep enough to overflow the stack of a recursive reader, as a hostile file would.
    for (size_t depth : {kDeepestJsonNesting + 1, size_t{90'000}}) {
        FaultList faults("deep.json");
        Json doc;
        EXPECT_FALSE(parse_json_text(nested(depth), doc, faults)) << depth;
        EXPECT_THAT(faults.lines(),
                    ElementsAre(fmt::format("deep.json: /: JSON nested deeper than {} levels at "
                                            "line 2, column {}",
                                            kDeepestJsonNesting, 5 + kDeepestJsonNesting)))
            << depth;
    }
}

TEST(JsonNesting, TheDeepestAllowedNestingIsRead) {
    FaultList faults("deep.json");
    Json doc;
    EXPECT_TRUE(parse_json_text(nested(kDeepestJsonNesting), doc, faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(doc["scene"], "S");
}

TEST(JsonNesting, BracketsInTextDoNotCount) {
    const std::string brackets(kDeepestJsonNesting + 10, '[');
    // The second text opens with an escaped quote, which must not end the string.
    for (const std::string& text :
         {"{\"a\": \"" + brackets + "\"}", "{\"a\": \"\\\"" + brackets + "\"}"}) {
        EXPECT_EQ(too_deep_json_offset(text), std::nullopt) << text;
    }
    // Here an escaped backslash comes before the quote, so the string does end and the brackets
    // count. They start at offset 10 as level 2, which puts the first one too deep at 9 +
    // kDeepestJsonNesting.
    EXPECT_EQ(too_deep_json_offset("{\"a\": \"\\\\\"" + brackets + "}"), 9 + kDeepestJsonNesting);
}

}  // namespace
}  // namespace vexo::scene_json
