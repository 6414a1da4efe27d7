/*
 * Checks overrides: values given to a scene source by type and field name, which replace what the
 * scene file says during the next build. OverrideTest loads through the engine's scene manager and
 * reads the components back from the world. BadOverrideTest calls the source's build directly, so
 * that it can examine the error text and see that the world stays empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/scene_data/json_scene_source.h"
#include "scene_test_support.h"

namespace vexo::testing_scene {
namespace {

using ::testing::HasSubstr;

// The tests depend on this layout. Error texts name components by position, with the Probe at
// /objects/0/components/0 and a Target at /objects/0/components/1. The list has three items, so
// index 2 is the last valid one. The armor values 1, 2 and 3 all differ from the 9 used as an
// override.
constexpr const char* kRange = R"({
  "scene": "Range",
  "objects": [
    {"name": "Shooter", "components": [
      {"type": "Probe", "fields": {"count": 1, "scores": [1, 2, 3]}},
      {"type": "Target", "fields": {"armor": 1}}]},
    {"name": "Dummy", "components": [{"type": "SpecialTarget", "fields": {"armor": 2}}]}
  ],
  "templates": [{"name": "Decoy", "components": [{"type": "Target", "fields": {"armor": 3}}]}]
})";

class OverrideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_types();
        engine.diagnostics().quiet = true;
        engine.scenes().set_source(&source);
        dir.write_scene("Range", kRange);
    }
    // Looks the object up on every call, so after a second load it gives the new component. The
    // load must have succeeded, as the result of the lookup is used without a check.
    Probe& probe() { return *engine.world().find_path("/Shooter")->get_component<Probe>(); }
    int armor(const std::string& path) {
        return engine.world().find_path(path)->get_component<Target>()->armor;
    }

    // Must stay above source, whose initializer calls dir.path(): members are built in the order
    // they are declared.
    TempDir dir;
    Engine engine;
    JsonSceneSource source{dir.path()};
};

TEST_F(OverrideTest, ScalarOverrideReachesDerivedTypesAndTemplatesBeforeAnyHook) {
    source.add_override("Target", "armor", Value(9));
    source.add_override("Probe", "count", Value(42));
    ASSERT_EQ(engine.scenes().load_now("Range"), "");
    EXPECT_EQ(armor("/Shooter"), 9);
    EXPECT_EQ(armor("/Dummy"), 9);  // a SpecialTarget is a Target
    EXPECT_EQ(engine.world().templates()[0]->get_component<Target>()->armor, 9);
    EXPECT_EQ(probe().count, 42);
    EXPECT_EQ(probe().count_at_awake, 42);  // awake saw the overridden value
}

// Indexes count from 0, so scores[2] turns the 3 into 30 and leaves the other items as the file
// has them.
TEST_F(OverrideTest, IndexedOverrideChangesOneItemOfAList) {
    source.add_override("Probe", "scores[2]", Value(30));
    ASSERT_EQ(engine.scenes().load_now("Range"), "");
    EXPECT_EQ(probe().scores, (std::vector<int>{1, 2, 30}));
}

TEST_F(OverrideTest, OverridesLastForOneBuildOnly) {
    source.add_override("Target", "armor", Value(9));
    ASSERT_EQ(engine.scenes().load_now("Range"), "");
    ASSERT_EQ(engine.scenes().load_now("Range"), "");
    // The second load gives the file's own value again, 1 instead of 9.
    EXPECT_EQ(armor("/Shooter"), 1);

    // A failed build uses them up as well.
    source.add_override("Target", "armor", Value("heavy"));
    // A text cannot become an integer, so this load fails. If the override were kept, the load
    // after it would fail in the same way.
    EXPECT_NE(engine.scenes().load_now("Range"), "");
    EXPECT_EQ(engine.scenes().load_now("Range"), "");
}

struct BadOverride {
    const char* type;
    const char* field;
    Value value;
    std::string fragment;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadOverride. It
// labels a failing case with the override's name.
void PrintTo(const BadOverride& c, std::ostream* out) {
    *out << c.type << "." << c.field;
}

// Faults in the name itself, such as an unknown type or a malformed index, are reported without a
// place. Faults that show only against a component's data, such as an index past the end or a
// value of the wrong kind, also name the component where the override was applied.
const BadOverride kBadOverrides[] = {
    {"Turret", "armor", Value(1), "override Turret.armor: unknown component type \"Turret\""},
    {"Target", "armour", Value(1),
     "override Target.armour: unknown field \"armour\" of Target (fields: armor)"},
    {"Probe", "count[0]", Value(1),
     "override Probe.count[0]: field \"count\" of Probe is not a list"},
    {"Probe", "scores[3]", Value(1),
     "override Probe.scores[3]: on /objects/0/components/0: index 3 is past the end of the list "
     "(3 items)"},
    {"Probe", "scores[x]", Value(1), "\"scores[x]\" is not a field name or NAME[INDEX]"},
    {"Probe", "scores[", Value(1), "\"scores[\" is not a field name or NAME[INDEX]"},
    {"Probe", "[1]", Value(1), "\"[1]\" is not a field name or NAME[INDEX]"},
    {"Probe", "", Value(1), "\"\" is not a field name or NAME[INDEX]"},
    {"Target", "armor", Value("heavy"),
     "override Target.armor: on /objects/0/components/1: expected an integer, found text "
     "\"heavy\""},
    {"Probe", "scores[1]", Value(2.5),
     "override Probe.scores[1]: on /objects/0/components/0: [1]: expected an integer, found "
     "float 2.5"},
    {"Probe", "small", Value(1000), "on /objects/0/components/0: integer 1000 is out of range"},
};

class BadOverrideTest : public ::testing::TestWithParam<BadOverride> {
  protected:
    void SetUp() override { register_types(); }
};

TEST_P(BadOverrideTest, FailsTheLoad) {
    const BadOverride& c = GetParam();
    TempDir dir;
    dir.write_scene("Range", kRange);
    Engine engine;
    JsonSceneSource source(dir.path());
    source.add_override(c.type, c.field, c.value);
    std::string error = source.build(engine, "Range");
    EXPECT_THAT(error, HasSubstr(dir.file("Range.json") + ": "));
    EXPECT_THAT(error, HasSubstr(c.fragment));
    // A failed build must leave no objects behind, not even those whose data was good.
    EXPECT_EQ(engine.world().object_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, BadOverrideTest, ::testing::ValuesIn(kBadOverrides));

}  // namespace
}  // namespace vexo::testing_scene
