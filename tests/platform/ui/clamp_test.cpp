/*
 * Checks that Image.fill_amount and Slider.value stay within 0..1 whether a number arrives through
 * the C++ setter, a method called by name or a reflected field write. The fixture puts both
 * components on one object and a Probe on another, whose notes record which slider bindings ran.
 * One table test crosses targets, routes and inputs; the others cover NaN, refused writes,
 * starting values and the slider's change notifications.
 */
#include <cmath>
#include <limits>

#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

// Members initialize in declaration order, after the UiWorld base has built its world, so object
// must stay above the two references taken from it.
class Clamping : public UiWorld {
  protected:
    GameObject& object = world.create_object("Hud");
    Image& image = object.add_component<Image>();
    Slider& slider = object.add_component<Slider>();
    Probe& probe = world.create_object("Game").add_component<Probe>();
};

// Every way a value reaches Image.fill_amount and Slider.value ends within 0..1, and
// reading the field back (as a script does) reports the clamped value.
TEST_F(Clamping, EveryWritePathClampsToTheUnitInterval) {
    struct Target {
        Component& component;
        const char* field;
        const char* setter;
        // Called afresh after each write; the lambdas capture by reference, so they see the
        // component's current state and not a number taken when the table was built.
        std::function<float()> value;
        std::function<void(float)> set_in_code;
    };
    const Target targets[] = {
        {image, "fill_amount", "set_fill_amount", [&] { return float(image.fill_amount); },
         [&](float v) { image.set_fill_amount(v); }},
        {slider, "value", "set_value", [&] { return float(slider.value); },
         [&](float v) { slider.set_value(v); }},
    };
    enum class Path { CodeSetter, MethodByName, FieldWrite };
    struct Input {
        Value value;
        float expected;
    };
    // 1e30 still fits in a float, so it counts as finite and clamps to 1 instead of being refused.
    const Input inputs[] = {
        {Value(-0.5), 0}, {Value(0.0), 0},  {Value(0.25), 0.25f},
        {Value(1.0), 1},  {Value(1.5), 1},  {Value(3), 1},
        {Value(-2), 0},   {Value(1e30), 1}, {Value(0.75), 0.75f},
    };
    for (const Target& t : targets) {
        for (Path path : {Path::CodeSetter, Path::MethodByName, Path::FieldWrite}) {
            for (const Input& in : inputs) {
                SCOPED_TRACE(std::string(t.field) + " path " + std::to_string(int(path)) + " <- " +
                             describe(in.value));
                switch (path) {
                    case Path::CodeSetter:
                        t.set_in_code(float(in.value.as_number()));
                        break;
                    case Path::MethodByName:
                        call(t.component, t.setter, in.value);
                        break;
                    case Path::FieldWrite:
                        EXPECT_EQ(write(t.component, t.field, in.value), "");
                        break;
                }
                EXPECT_FLOAT_EQ(t.value(), in.expected);
                // Exact equality works here because 0, 0.25, 0.75 and 1 have exact binary forms,
                // so widening the float to double changes nothing.
                EXPECT_EQ(read(t.component, t.field), Value(double(in.expected)));
            }
        }
    }
}

TEST_F(Clamping, PlainAssignmentClampsAndNotANumberBecomesZero) {
    image.fill_amount = 7.0f;
    EXPECT_EQ(image.fill_amount, 1.0f);
    // NaN compares false with both bounds, so it needs a defined landing place; here that is 0.
    image.fill_amount = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(image.fill_amount, 0.0f);
    slider.set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider.value, 0.0f);
}

TEST_F(Clamping, FieldWritesThatAreNotFiniteNumbersAreRefused) {
    image.set_fill_amount(0.5f);
    // The routes differ for NaN: assignment and the setters turn it into 0, while a field write
    // returns an error and keeps the 0.5 set above.
    EXPECT_NE(write(image, "fill_amount", Value(std::nan(""))).find("not finite"),
              std::string::npos);
    EXPECT_NE(write(image, "fill_amount", Value("full")).find("expected a number"),
              std::string::npos);
    EXPECT_EQ(image.fill_amount, 0.5f);
    // Loaders read the shape to parse scene text; a clamped number is still a number.
    EXPECT_EQ(image.type().find_field("fill_amount")->shape->kind, Kind::Float);
    EXPECT_EQ(slider.type().find_field("value")->shape->kind, Kind::Float);
}

TEST_F(Clamping, ImageStartsFullAndSliderEmpty) {
    EXPECT_EQ(image.fill_amount, 1.0f);
    EXPECT_EQ(slider.value, 0.0f);
}

TEST_F(Clamping, SliderNotifiesOnlyRealChangesMadeThroughItsSetter) {
    // The argument is fixed when the binding is made, so each notification adds the text
    // "changed", whatever the slider's new value is.
    slider.on_value_changed = {bind(probe, "note", Value("changed"))};
    slider.set_value(0.5f);
    EXPECT_EQ(probe.notes, Notes{"changed"});
    slider.set_value(0.5f);
    EXPECT_EQ(probe.notes.size(), 1u) << "the same value again";
    slider.set_value(1.0f);
    slider.set_value(4.0f);
    EXPECT_EQ(probe.notes.size(), 2u) << "4 clamps to the 1 it already holds";
    EXPECT_EQ(write(slider, "value", Value(0.1)), "");
    EXPECT_EQ(probe.notes.size(), 2u) << "scene data and copies set state without game logic";
}

TEST_F(Clamping, SliderBindingThatSetsTheSliderAgainDoesNotRecurse) {
    // Setting 0.9 notes "changed", then the second binding sets 0.25 while that notification is
    // still running. The inner call stores its value but runs no bindings, which is why there is
    // one note and the slider ends at 0.25.
    slider.on_value_changed = {bind(probe, "note", Value("changed")),
                               bind(slider, "set_value", Value(0.25))};
    slider.set_value(0.9f);
    EXPECT_EQ(slider.value, 0.25f);
    EXPECT_EQ(probe.notes, Notes{"changed"});
    slider.set_value(0.6f);
    EXPECT_EQ(probe.notes.size(), 2u) << "the guard is released after the first change";
}

}  // namespace
}  // namespace vexo::testing
