/*
 * Checks how the text of a scenario script is turned into scene objects and behaviour instances,
 * and how objects, numbers and words are written so that a script reads them back unchanged. Text
 * is first parsed into a name, which needs no scene, and then resolved against the engine's world,
 * which is where missing or ambiguous objects show up. The round-trip tests go the other way: they
 * write a reference or a word, parse it again and compare with the start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/scenario/reference.h"
#include "app/scenario/script.h"
#include "app/scenario/script_writing.h"
#include "platform/engine/engine.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

using namespace vexo::scenario;
using testbed::Probe;

// /Rig (Probe: other -> Arm, partner -> Hand's Probe, targets [Arm, Hand], numbers [1])
//   Arm (Probe)
//     Hand (Probe)
//   Twin, Twin (same names)
//   Off (inactive, Probe)
// /Sign (the scene's one Text)    /Double (two Probes)
class Resolution : public ::testing::Test {
  protected:
    // The order of creation fixes the numbers used in the cases. The roots are Rig 0, Sign 1,
    // Double 2 and Lone 3; below Rig come Arm 0, the Twins 1 and 2, and Off 3. Adding or moving an
    // object here changes the expected paths, counts and messages.
    void SetUp() override {
        testbed::register_probe_types();
        register_ui_types();
        World& world = engine.world();
        rig = &world.create_object("Rig");
        arm = &world.create_object("Arm", rig);
        hand = &world.create_object("Hand", arm);
        world.create_object("Twin", rig);
        world.create_object("Twin", rig);
        off = &world.create_object("Off", rig);
        off->set_active(false);
        off->add_component<Probe>();
        auto& rig_probe = rig->add_component<Probe>();
        // Arm's other is left unset, which gives the chained reference in the cases something that
        // refers to nothing.
        arm->add_component<Probe>();
        auto& hand_probe = hand->add_component<Probe>();
        rig_probe.other = arm;
        rig_probe.partner = &hand_probe;
        rig_probe.targets = {arm, hand};
        rig_probe.numbers = {1};
        world.create_object("Sign").add_component<Text>();
        GameObject& twice = world.create_object("Double");
        twice.add_component<Probe>();
        twice.add_component<Probe>();
        GameObject& lone = world.create_object("Lone");
        lone.add_component<Probe>().other = nullptr;
    }

    // The object's path, or "error: ..." when it does not resolve.
    std::string resolve(const std::string& text) {
        // Syntax faults get a prefix of their own. As it does not start with "error: ", a text
        // that fails to parse cannot pass for one that parsed but did not resolve.
        ObjectName ref;
        std::string error = parse_object(text, ref);
        if (!error.empty())
            return "parse error: " + error;
        GameObject* object = resolve_object(engine, ref, error);
        return object ? object->path() : "error: " + error;
    }

    Engine engine;
    // Pointers to objects in the engine's world, filled in by SetUp. GoogleTest builds a new
    // fixture for each test, so a test may destroy or add objects freely.
    GameObject* rig = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* off = nullptr;
};

TEST_F(Resolution, FindsObjectsInEveryForm) {
    struct Case {
        const char* text;
        const char* found;  // a path, or "error: " and part of the message
    };
    // Traced examples: /Rig/#0/#0 takes Rig's first child, Arm, and then Arm's first child, Hand.
    // A field after @Probe(...) is followed to the object it refers to, and where it holds a
    // component, as partner does, to that component's object. The seven Probe instances are those
    // on Rig, Arm, Hand, Off and Lone and the two on Double, so inactive objects count too.
    const Case cases[] = {
        {"/Rig", "/Rig"},
        {"/Rig/Arm/Hand", "/Rig/Arm/Hand"},
        {"/Rig/#0/#0", "/Rig/Arm/Hand"},
        {"/Rig/#2", "/Rig/Twin"},
        {"/Rig/Off", "/Rig/Off"},
        {"@Text", "/Sign"},
        {"@Probe(/Rig/Arm)", "/Rig/Arm"},
        {"@Probe(Hand)", "/Rig/Arm/Hand"},
        {"@Probe(/Rig).other", "/Rig/Arm"},
        {"@Probe(/Rig).other/Hand", "/Rig/Arm/Hand"},
        {"@Probe(/Rig).partner", "/Rig/Arm/Hand"},
        {"@Probe(/Rig).targets[1]", "/Rig/Arm/Hand"},
        {"@Probe(@Probe(/Rig).other).other",
         "error: Probe(@Probe(/Rig).other).other refers to nothing"},
        {"@Probe(/Rig/Off)", "/Rig/Off"},
        {"/#1", "/Sign"},
        {"/#0/#0/Hand", "/Rig/Arm/Hand"},
        {"/#9", "error: there are 4 root objects, so no /#9"},
        {"/Nope", "error: there is no root object named \"Nope\""},
        {"/Rig/Leg", "error: /Rig has no child named \"Leg\""},
        {"/Rig/Twin", "error: /Rig has 2 children named \"Twin\": pick one with /#I"},
        {"/Rig/#9", "error: /Rig has 4 children, so no /#9"},
        {"@Probe",
         "error: there are 7 Probe instances (/Rig, /Rig/Arm, /Rig/Arm/Hand, /Rig/Off, ...)"},
        {"@Image", "error: there is no Image in the scene"},
        {"@Nope", "error: unknown behaviour type \"Nope\""},
        {"@Probe(/Sign)", "error: /Sign has no Probe"},
        {"@Probe(/Double)", "error: /Double has 2 Probe components"},
        {"@Probe(Twin)", "error: 2 objects are named \"Twin\": give a path"},
        {"@Probe(Ghost)", "error: there is no object named \"Ghost\""},
        {"@Probe(/Rig).nope", "error: Probe has no field \"nope\""},
        {"@Probe(/Rig).count", "error: Probe(/Rig).count holds 0, not a reference"},
        {"@Probe(/Rig).numbers[0]", "error: Probe(/Rig).numbers[0] holds 1, not a reference"},
        {"@Probe(/Rig).targets[2]", "error: targets has 2 elements"},
        {"@Probe(/Rig).other[0]", "error: other is not a list"},
        {"@Probe(/Lone).other", "error: Probe(/Lone).other refers to nothing"},
    };
    for (const Case& c : cases) {
        std::string found = resolve(c.text);
        // Errors are compared by their start only, so a case may leave out the end of a message;
        // paths must match in full.
        if (std::string_view(c.found).starts_with("error: "))
            EXPECT_TRUE(found.starts_with(c.found)) << c.text << "\n  gave: " << found;
        else
            EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST_F(Resolution, ATargetIsTheInstanceOfTheNamedObject) {
    std::string error;
    TargetName target;
    ASSERT_EQ(parse_target("Probe(/Rig/Arm)", target), "");
    // The result is the component itself, so the pointers are compared; a Probe on some other
    // object would not pass.
    EXPECT_EQ(resolve_target(engine, target, error), arm->get_component<Probe>());
    ASSERT_EQ(parse_target("Text", target), "");
    EXPECT_EQ(resolve_target(engine, target, error),
              engine.world().find_path("/Sign")->get_component<Text>());
}

TEST_F(Resolution, ADestroyedReferenceRefersToNothing) {
    // Rig's partner and targets[1] both referred to Hand and are not reset here, so resolving has
    // to notice by itself that the object is gone.
    engine.world().destroy_immediate(*hand);
    EXPECT_EQ(resolve("@Probe(/Rig).partner"), "error: Probe(/Rig).partner refers to nothing");
    EXPECT_EQ(resolve("@Probe(/Rig).targets[1]"),
              "error: Probe(/Rig).targets[1] refers to nothing");
}

TEST_F(Resolution, AWrittenReferenceFindsItsObjectAgain) {
    World& world = engine.world();
    // Names a path cannot hold, or that siblings or roots share, are written by number.
    GameObject& odd = world.create_object("Odd");
    // A name's place in this list is its child number under Odd, which is the number the written
    // forms below use.
    const char* awkward[] = {"Play Button", "say \"hi\"", "a/b",   "#3",         "",
                             "Coin(Clone)", "(open",      "star*", "back\\slash"};
    for (const char* name : awkward)
        world.create_object(name, &odd);
    world.create_object("Sign");  // a second root named Sign
    struct Case {
        const GameObject* object;
        const char* written;
    };
    // Three outcomes are expected. A name with a space or a double quote keeps its path, but the
    // whole word is quoted. A name that is empty, contains a slash or begins with # or ( gives way
    // to its number. Brackets further on, a star and a backslash stay as they are.
    const Case cases[] = {
        {hand, "/Rig/Arm/Hand"},
        {rig->child(1), "/Rig/#1"},
        {rig->child(2), "/Rig/#2"},
        {odd.child(0), "\"/Odd/Play Button\""},
        {odd.child(1), "\"/Odd/say \\\"hi\\\"\""},
        {odd.child(2), "/Odd/#2"},
        {odd.child(3), "/Odd/#3"},
        {odd.child(4), "/Odd/#4"},
        {odd.child(5), "/Odd/Coin(Clone)"},
        {odd.child(6), "/Odd/#6"},
        {odd.child(7), "/Odd/star*"},
        {odd.child(8), "/Odd/back\\slash"},
        {world.roots().back(), "/#5"},
    };
    for (const Case& c : cases) {
        const std::string written = object_reference(*c.object);
        EXPECT_EQ(written, c.written) << c.object->path();
        // Read back as a script reads it: as the word of a press, and inside Type(...).
        Script script;
        ASSERT_TRUE(parse_script("press " + written, script).empty()) << written;
        std::string error;
        EXPECT_EQ(resolve_object(engine, script.commands[0].arg<ObjectName>(0), error), c.object)
            << written << ": " << error;
        ObjectName inside;
        // Inside the brackets goes the plain path, without the quoting a whole word needs. Only
        // the inner object is resolved, because most of these objects have no Probe and the full
        // reference would fail.
        ASSERT_EQ(parse_object("@Probe(" + object_path(*c.object) + ")", inside), "");
        ASSERT_NE(inside.target.object, nullptr);
        EXPECT_EQ(resolve_object(engine, *inside.target.object, error), c.object)
            << object_path(*c.object) << ": " << error;
    }
}

TEST(ScriptWords, NumbersAndWordsReadBackAsTheyWere) {
    // The values cover negative zero, a fraction with no exact binary form, very small and very
    // large magnitudes, and 16777217, which a float cannot hold and rounds to 16777216.
    for (float value : {0.0f, -0.0f, 1.0f, -0.5f, 0.1f, 1.0f / 3, 0.45680097f, 1e-7f, -3.4e38f,
                        16777217.0f, 0.70710677f}) {
        const std::string text = number(value);
        Script script;
        ASSERT_TRUE(parse_script("axis Horizontal " + text, script).empty()) << text;
        // The script keeps the number as a double; narrowed back to float it must be exactly the
        // value that was written.
        const float read = float(script.commands[0].arg<double>(1));
        EXPECT_EQ(read, value) << text;
        // Negative zero equals zero, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << text;
    }
    EXPECT_EQ(number(0.5f), "0.5") << "as short as it can be";
    for (const char* text : {"plain", "two words", "#hash", "quote\"d", "tab\there", "back\\slash*",
                             "(paren", "{brace"}) {
        Script script;
        // The same text goes in twice, once through word(), which may leave it bare, and once
        // through quoted(); both arguments must read back alike.
        ASSERT_TRUE(parse_script("text " + word(text) + " " + quoted(text), script).empty())
            << word(text);
        EXPECT_EQ(script.commands[0].arg<std::string>(0), text);
        EXPECT_EQ(script.commands[0].arg<std::string>(1), text);
    }
    EXPECT_EQ(word("plain"), "plain");
    EXPECT_EQ(scene_word("12"), "\"12\"") << "not a build index";
}

// A type derived from Probe: scripts that name Probe find it too.
class LoudProbe : public Reflected<LoudProbe, Probe> {
  public:
    static void describe(TypeBuilder<LoudProbe>& t) { t.name("LoudProbe"); }
};

TEST(DerivedTypes, ABaseTypeNameFindsDerivedInstances) {
    testbed::register_probe_types();
    // The registry is shared by the whole process, so the type is added there and not to this
    // engine.
    TypeRegistry::global().add<LoudProbe>();
    Engine engine;
    // This is the only instance in the world, so the bare name Probe is not ambiguous.
    auto& loud = engine.world().create_object("Loud").add_component<LoudProbe>();
    for (const char* text : {"Probe", "Probe(/Loud)", "LoudProbe"}) {
        TargetName target;
        ASSERT_EQ(parse_target(text, target), "");
        std::string error;
        EXPECT_EQ(resolve_target(engine, target, error), &loud) << text << ": " << error;
    }
}

}  // namespace
}  // namespace vexo::testing
