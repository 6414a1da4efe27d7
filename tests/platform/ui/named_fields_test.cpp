/*
 * Checks that the enum fields of Text and Image appear to reflection as words: writing a known
 * word sets the enum, reading gives the same word back, and an unknown one returns an error and
 * leaves the field alone. Each test builds its own Engine, so no component state carries over
 * between them.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo {
namespace {

// Writes a field the way scene data and scripts do, through the type's table.
std::string write(Component& c, const char* field, const Value& v) {
    // Returns an empty string on success and the reason on failure. The field name must exist,
    // since the lookup result is used directly; the default context is enough because words refer
    // to no entity.
    return c.type().find_field(field)->set(&c, v, ConvertContext{});
}

TEST(NamedFields, TextAlignmentAndFillDirectionAreWrittenByName) {
    Engine engine;
    GameObject& o = engine.world().create_object("Label");
    Text& text = o.add_component<Text>();
    Image& image = o.add_component<Image>();
    EXPECT_EQ(text.alignment, TextAlignment::Center) << "the default";
    EXPECT_EQ(image.fill_direction, FillDirection::LeftToRight) << "the default";

    EXPECT_EQ(write(text, "alignment", Value(std::string("top_left"))), "");
    EXPECT_EQ(text.alignment, TextAlignment::TopLeft);
    EXPECT_EQ(text.type().find_field("alignment")->get(&text), Value(std::string("top_left")));
    EXPECT_EQ(write(image, "fill_direction", Value(std::string("bottom_to_top"))), "");
    EXPECT_EQ(image.fill_direction, FillDirection::BottomToTop);
    EXPECT_EQ(text.type().find_field("alignment")->shape->kind, Kind::String)
        << "scene files write a word";
}

TEST(NamedFields, AnUnknownWordIsRefusedWithTheWordsThatWork) {
    Engine engine;
    Image& image = engine.world().create_object("Bar").add_component<Image>();
    struct Case {
        Value value;
        const char* in_error;
    };
    const Case cases[] = {
        {Value(std::string("upwards")), "\"upwards\" is not one of: left_to_right, right_to_left"},
        {Value(int64_t(2)), "is not one of"},
    };
    for (const Case& c : cases) {
        const std::string error = write(image, "fill_direction", c.value);
        EXPECT_NE(error.find(c.in_error), std::string::npos) << error;
        EXPECT_EQ(image.fill_direction, FillDirection::LeftToRight) << "left as it was";
    }
}

}  // namespace
}  // namespace vexo
