/*
 * Feeds faulty scene files to JsonSceneSource and checks both the messages it returns and the
 * state it leaves behind. String helpers wrap JSON around one mistake, and a table pairs that JSON
 * with a piece of the expected message. The parameterised test writes a row to a temporary
 * Broken.json, builds it into a fresh engine and expects one message and an empty world. The
 * separate tests cover what a row cannot show: several faults in one file, faults that are held
 * back, and refused scene names. Tests whose scenes use components call register_types first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/scene_data/json_scene_source.h"
#include "scene_test_support.h"

namespace vexo::testing_scene {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A scene "Broken" holding `objects`; the file lists one extra layer, Enemy.
std::string scene(const std::string& objects, const std::string& extra = "") {
    // The extra text lands between the objects value and the closing brace, so it has to bring its
    // own leading comma: [] with , "objets": [] gives {"scene": "Broken", "layers": ["Enemy"],
    // "objects": [], "objets": []}. Nothing is escaped or checked here, which lets a row pass
    // wrong entries or the same key twice.
    return R"({"scene": "Broken", "layers": ["Enemy"], "objects": )" + objects + extra + "}";
}

// Object 0 ("a") has a Target with id "t"; object 1 ("p") a Probe with id "probe"
// whose fields are `fields`, so its field paths start /objects/1/components/0/fields.
std::string probe(const std::string& fields) {
    // The fields text carries its own braces, as in {"count": 2.5}; the tail closes the component,
    // its list, the object and the objects list. Reference rows lean on the ids set here: "p" has
    // a Probe but no Target, so {"target": {"ref": "p"}} must fail.
    return scene(R"([{"id": "a", "name": "A", "components": [{"type": "Target", "id": "t"}]},
                     {"id": "p", "name": "P", "components": [
                       {"type": "Probe", "id": "probe", "fields": )" +
                 fields + "}]}]");
}

// Has to stay above the table: both are initialised in the order they appear in this file, and the
// table's rows join this prefix with the rest of the expected path.
const std::string kField = "/objects/1/components/0/fields";

// An object `depth` levels below a root, each level the only child of the one above.
std::string nested_objects(int depth) {
    // Depth 1 gives [{"name": "N", "children": [{"name": "Leaf"}]}], and depth 0 the leaf alone in
    // its list.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    // Closes a children list and then its object. The count must match the opening loop, or the
    // text would be malformed JSON and never test the nesting limit.
    for (int i = 0; i < depth; ++i)
        text += "]}";
    // The outer brackets turn the single root into an objects list. The table asks for 300 levels,
    // past the 256 named in the expected message.
    return "[" + text + "]";
}

// Depth 2 gives [[]]. The table uses 900 to check that a value of the wrong kind is quoted in a
// short form, [[[[...]]]], and not in full.
std::string nested_lists(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// One row of the table: the text to write as Broken.json and what the message about it must
// contain. A row holds a single fault, because the test accepts exactly one line.
struct BrokenScene {
    // Becomes part of the test's name with an underscore for each character that is not a letter
    // or digit, so two rows must not differ in punctuation alone.
    const char* what;
    std::string json;  // empty: no file at all
    // A part of the message, not all of it: the directory in front depends on the temporary path,
    // and long lists of known keys are cut off, as in the row for an unknown object key.
    std::string fragment;
};
// The test's name tells the case; gtest would print the raw bytes otherwise.
void PrintTo(const BrokenScene& c, std::ostream* os) {
    *os << c.what;
}

// Rows follow the layout of a scene file, from its syntax down to references and method bindings.
// Positions in syntax faults can be counted by hand: in {"scene": "Brøkén" x} the x is the 20th
// character but the 22nd byte, and the row expects column 20. The layer limit counts the two
// built-in layers, so the 31 names L0 to L30 make 33.
const BrokenScene kBrokenScenes[] = {
    // The file itself.
    {"missing file", "", "Broken.json: the file does not exist"},
    {"malformed", "{\"scene\": \"Broken\",\n \"objects\": [,]}",
     "/: malformed JSON at line 2, column 14: syntax error while parsing value - unexpected ','"},
    {"malformed, column counts characters", "{\"scene\": \"Brøkén\" x}",
     "/: malformed JSON at line 1, column 20"},
    {"malformed, cut short", "{\"scene\": \"Broken\"", "/: malformed JSON at line 1, column 19"},
    {"number too large", "{\"scene\": \"Broken\",\n\"x\": 1e400}",
     "/: malformed JSON at line 2, column 6: number overflow parsing '1e400'"},
    {"key given twice", scene(R"([{"name": "A", "name": "B"}])"),
     "/objects/0/name: key \"name\" is given twice"},

    // The top level.
    {"top level not an object", "[1, 2]",
     "/: expected an object with \"scene\" and \"objects\", found list [1,2]"},
    {"unknown top-level key", scene("[]", R"(, "objets": [])"),
     "/objets: unknown key \"objets\" (known: scene, layers, ignore_layer_collisions, objects, "
     "templates)"},
    {"no scene name", R"({"objects": []})", "/: missing key \"scene\""},
    {"scene name not a text", R"({"scene": 3})", "/scene: expected a text, found integer 3"},
    {"scene name mismatch", R"({"scene": "Other"})",
     "/scene: the scene is named \"Other\" but its file is for scene \"Broken\""},
    {"objects not a list", R"({"scene": "Broken", "objects": {}})",
     "/objects: expected a list of objects, found object {}"},
    {"templates not a list", R"({"scene": "Broken", "templates": 1})",
     "/templates: expected a list of objects, found integer 1"},

    // Layers.
    {"layers not a list", R"({"scene": "Broken", "layers": "Enemy"})",
     "/layers: expected a list of layer names, found text \"Enemy\""},
    {"layer listed twice", R"({"scene": "Broken", "layers": ["A", "A"]})",
     "/layers/1: layer \"A\" is listed twice"},
    {"built-in layer listed", R"({"scene": "Broken", "layers": ["Player"]})",
     "/layers/0: \"Player\" is always there"},
    {"more than 32 layers",
     R"({"scene": "Broken", "layers": ["L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8",
        "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16", "L17", "L18", "L19", "L20",
        "L21", "L22", "L23", "L24", "L25", "L26", "L27", "L28", "L29", "L30"]})",
     "/layers: 33 layers counting Default and Player; at most 32 fit"},
    {"unknown layer", scene(R"([{"name": "A", "layer": "Enemyy"}])"),
     "/objects/0/layer: unknown layer \"Enemyy\" (this scene has Default, Player, Enemy)"},

    // Pairs of layers kept apart.
    {"ignored pairs not a list", scene("[]", R"(, "ignore_layer_collisions": {"Player": "Enemy"})"),
     "/ignore_layer_collisions: expected a list of layer pairs, found object"},
    {"ignored pair of three",
     scene("[]", R"(, "ignore_layer_collisions": [["Player", "Enemy", "Default"]])"),
     "/ignore_layer_collisions/0: expected a pair of layer names [\"A\", \"B\"], found list"},
    {"ignored pair of one name", scene("[]", R"(, "ignore_layer_collisions": ["Player"])"),
     "/ignore_layer_collisions/0: expected a pair of layer names [\"A\", \"B\"], found text"},
    {"ignored pair naming a number", scene("[]", R"(, "ignore_layer_collisions": [["Player", 2]])"),
     "/ignore_layer_collisions/0/1: expected a layer name (a text), found integer 2"},
    {"ignored pair with an unknown layer",
     scene("[]", R"(, "ignore_layer_collisions": [["Enemyy", "Player"]])"),
     "/ignore_layer_collisions/0/0: unknown layer \"Enemyy\" (this scene has Default, Player, "
     "Enemy)"},
    {"ignored pair given twice, in the other order",
     scene("[]", R"(, "ignore_layer_collisions": [["Player", "Enemy"], ["Enemy", "Player"]])"),
     "/ignore_layer_collisions/1: the pair Enemy, Player is already given at "
     "/ignore_layer_collisions/0"},

    // Object entries.
    {"object entry not an object", scene(R"(["A"])"),
     "/objects/0: expected an object entry (a JSON object), found text \"A\""},
    {"object without a name", scene(R"([{"tag": "X"}])"), "/objects/0: missing key \"name\""},
    {"empty name", scene(R"([{"name": ""}])"), "/objects/0/name: the name is empty"},
    {"name with a slash", scene(R"([{"name": "A/B"}])"), "/objects/0/name: a name cannot hold '/'"},
    {"unknown object key", scene(R"([{"name": "A", "colour": "red"}])"),
     "/objects/0/colour: unknown key \"colour\" (known: id, name, tag, layer, active,"},
    {"active not a bool", scene(R"([{"name": "A", "active": 1}])"),
     "/objects/0/active: expected true or false, found integer 1"},
    {"tag not a text", scene(R"([{"name": "A", "tag": null}])"),
     "/objects/0/tag: expected a tag name (a text), found null"},
    {"empty tag", scene(R"([{"name": "A", "tag": ""}])"), "/objects/0/tag: the tag is empty"},
    {"short vector", scene(R"([{"name": "A", "position": [1, 2]}])"),
     "/objects/0/position: expected 3 numbers [x, y, z], found 2 in the list"},
    {"vector item not a number", scene(R"([{"name": "A", "rotation": [0, "a", 0]}])"),
     "/objects/0/rotation/1: expected a number, found text \"a\""},
    {"vector too large for a float", scene(R"([{"name": "A", "scale": [1, 1e39, 1]}])"),
     "/objects/0/scale/1: 1e+39 is too large for a vector"},
    {"child survives loads", scene(R"([{"name": "A", "children": [
                                        {"name": "B", "survives_scene_loads": true}]}])"),
     "/objects/0/children/0/survives_scene_loads: only a scene root can survive scene loads"},
    {"template survives loads",
     scene("[]", R"(, "templates": [{"name": "T", "survives_scene_loads": true}])"),
     "/templates/0/survives_scene_loads: a template cannot survive scene loads"},
    {"objects nested too deep", scene(nested_objects(300)),
     "/children/0: objects nest deeper than 256 levels"},
    {"children not a list", scene(R"([{"name": "A", "children": {}}])"),
     "/objects/0/children: expected a list of objects, found object {}"},
    {"duplicate object id", scene(R"([{"id": "a", "name": "A"}, {"id": "a", "name": "B"}])"),
     "/objects/1/id: id \"a\" is already used at /objects/0/id"},
    {"component reuses an object id",
     scene(R"([{"id": "a", "name": "A", "components": [{"type": "Target", "id": "a"}]}])"),
     "/objects/0/components/0/id: id \"a\" is already used at /objects/0/id"},
    {"id not a text", scene(R"([{"id": 1, "name": "A"}])"),
     "/objects/0/id: expected an id (a text), found integer 1"},

    // Component entries.
    {"component entry not an object", scene(R"([{"name": "A", "components": ["Target"]}])"),
     "/objects/0/components/0: expected a component entry (a JSON object), found text"},
    {"component without a type", scene(R"([{"name": "A", "components": [{}]}])"),
     "/objects/0/components/0: missing key \"type\""},
    {"unknown component key",
     scene(R"([{"name": "A", "components": [{"type": "Target", "feilds": {}}]}])"),
     "/objects/0/components/0/feilds: unknown key \"feilds\" (known: type, id, enabled, fields)"},
    {"unknown component type", scene(R"([{"name": "A", "components": [{"type": "Tagret"}]}])"),
     "/objects/0/components/0/type: unknown component type \"Tagret\""},
    {"abstract component type",
     scene(R"([{"name": "A", "components": [{"type": "AbstractPart"}]}])"),
     "/objects/0/components/0/type: component type \"AbstractPart\" is abstract"},
    {"enabled not a bool",
     scene(R"([{"name": "A", "components": [{"type": "Target", "enabled": "yes"}]}])"),
     "/objects/0/components/0/enabled: expected true or false, found text \"yes\""},
    {"fields not an object",
     scene(R"([{"name": "A", "components": [{"type": "Target", "fields": [1]}]}])"),
     "/objects/0/components/0/fields: expected an object of field values, found list [1]"},
    {"missing required field", scene(R"([{"name": "A", "components": [{"type": "Needy"}]}])"),
     "/objects/0/components/0: missing required field \"anchor\" of Needy"},

    // Field values.
    {"unknown field", probe(R"({"cuont": 1})"),
     kField + "/cuont: unknown field \"cuont\" of Probe (fields: flag, count, small,"},
    {"base type field on derived type, misspelt",
     scene(
         R"([{"name": "A", "components": [{"type": "SpecialTarget", "fields": {"armour": 1}}]}])"),
     "/objects/0/components/0/fields/armour: unknown field \"armour\" of SpecialTarget (fields: "
     "armor, shiny)"},
    {"bool field", probe(R"({"flag": 1})"),
     kField + "/flag: expected true or false, found integer 1"},
    {"int field given text", probe(R"({"count": "many"})"),
     kField + "/count: expected an integer, found text \"many\""},
    {"int field given float", probe(R"({"count": 2.5})"),
     kField + "/count: expected an integer, found float 2.5"},
    {"int out of the field's range", probe(R"({"small": 256})"),
     kField + "/small: integer 256 is out of range"},
    {"negative for an unsigned field", probe(R"({"small": -1})"),
     kField + "/small: integer -1 is out of range"},
    {"int beyond 64 bits", probe(R"({"count": 9223372036854775808})"),
     kField + "/count: integer 9223372036854775808 is out of range"},
    {"sizing field above its range", probe(R"({"slots": 2147483647})"),
     kField + "/slots: 2147483647 is out of range 0..64"},
    {"sizing field below its range", probe(R"({"slots": -1})"),
     kField + "/slots: -1 is out of range 0..64"},
    {"float field", probe(R"({"speed": "fast"})"),
     kField + "/speed: expected a number, found text \"fast\""},
    {"float too large for a float field", probe(R"({"speed": 1e39})"),
     kField + "/speed: number 1e+39 is out of range"},
    {"float too large inside a record", probe(R"({"hit": {"radius": -1e39}})"),
     kField + "/hit/radius: number -1e+39 is out of range"},
    {"text field", probe(R"({"label": 3})"), kField + "/label: expected a text, found integer 3"},
    {"vector field length", probe(R"({"offset": [1, 2, 3, 4]})"),
     kField + "/offset: expected 3 numbers [x, y, z], found 4 in the list"},
    {"list field not a list", probe(R"({"scores": 3})"),
     kField + "/scores: expected a list, found integer 3"},
    {"list item", probe(R"({"scores": [1, "two"]})"),
     kField + "/scores/1: expected an integer, found text \"two\""},
    {"list item out of range, inside a record", probe(R"({"hit": {"tags": [1, 300]}})"),
     kField + "/hit/tags/1: integer 300 is out of range"},
    {"record not an object", probe(R"({"hit": 3})"),
     kField + "/hit: expected a Hit record (a JSON object), found integer 3"},
    {"unknown record member", probe(R"({"hit": {"dmg": 1}})"),
     kField + "/hit/dmg: unknown member \"dmg\" of Hit (members: damage, radius, tags)"},
    // As deep as the readers allow (deeper text is refused before any value is built).
    {"hostile nesting in a value", probe("{\"label\": " + nested_lists(900) + "}"),
     kField + "/label: expected a text, found list [[[[...]]]]"},
    {"any field given a list", probe(R"({"extra": [1]})"),
     kField + "/extra: expected a boolean, number, text or null, found list [1]"},

    // References.
    {"reference not an object", probe(R"({"buddy": "a"})"),
     kField + "/buddy: expected a reference {\"ref\": ID} to a scene object, or null, found "
              "text \"a\""},
    {"reference without ref", probe(R"({"buddy": {}})"), kField + "/buddy: missing key \"ref\""},
    {"dangling reference", probe(R"({"buddy": {"ref": "nobody"}})"),
     kField + "/buddy/ref: no object or component has the id \"nobody\""},
    {"dangling reference in a list", probe(R"({"waypoints": [{"ref": "a"}, {"ref": "b"}]})"),
     kField + "/waypoints/1/ref: no object or component has the id \"b\""},
    {"object field given a component", probe(R"({"buddy": {"ref": "t"}})"),
     kField + "/buddy: \"t\" is a Target component, not a scene object"},
    {"type on an object field", probe(R"({"buddy": {"ref": "a", "type": "Target"}})"),
     kField + "/buddy/type: unknown key \"type\" (known: ref)"},
    {"object without the component", probe(R"({"target": {"ref": "p"}})"),
     kField + "/target: object \"p\" has no Target component"},
    {"component of the wrong type", probe(R"({"target": {"ref": "probe"}})"),
     kField + "/target: \"probe\" is a Probe component, not a Target"},
    {"type not derived from the field's", probe(R"({"target": {"ref": "p", "type": "Probe"}})"),
     kField + "/target/type: the field takes a Target component and Probe is not one"},
    {"unknown type in a reference", probe(R"({"target": {"ref": "a", "type": "Nope"}})"),
     kField + "/target/type: unknown component type \"Nope\""},
    {"derived type missing on the object",
     probe(R"({"target": {"ref": "a", "type": "SpecialTarget"}})"),
     kField + "/target: object \"a\" has no SpecialTarget component"},
    {"type on a component id", probe(R"({"target": {"ref": "t", "type": "Target"}})"),
     kField + "/target/type: \"t\" is a component already"},

    // Method bindings, checked by the record itself.
    {"binding to an unknown method",
     probe(R"({"on_click": {"target": {"ref": "probe"}, "method": "explode"}})"),
     kField + "/on_click: unknown method \"explode\" of Probe"},
    {"binding argument of the wrong kind",
     probe(R"({"on_click": {"target": {"ref": "probe"}, "method": "set_power", "argument": "x"}})"),
     kField + "/on_click: method \"set_power\" takes an integer, not \"x\""},
    {"binding argument to a method without one",
     probe(R"({"on_click": {"target": {"ref": "probe"}, "method": "fire", "argument": 1}})"),
     kField + "/on_click: method \"fire\" takes no argument"},
    {"binding without a target", probe(R"({"on_click": {"method": "fire"}})"),
     kField + "/on_click: the binding has no target component"},
};

// Carries no state from row to row: gtest makes a new fixture object for each, and the test body
// creates its own directory, engine and source.
class BrokenSceneTest : public ::testing::TestWithParam<BrokenScene> {
  protected:
    // Runs before each row, so register_types is called many times in one process and has to
    // accept that.
    void SetUp() override { register_types(); }
};

TEST_P(BrokenSceneTest, ReportsTheFaultAndBuildsNothing) {
    const BrokenScene& c = GetParam();
    // Declared before the engine and the source, so it is destroyed after both.
    TempDir dir;
    // The row without text skips the write, so the source meets a directory that has no
    // Broken.json.
    if (!c.json.empty())
        dir.write_scene("Broken", c.json);
    // A new engine per row gives the zero counts below their meaning: nothing built for an earlier
    // row can be in them.
    Engine engine;
    JsonSceneSource source(dir.path());

    // The faults come back as one text with a line for each, so it is split before counting.
    std::vector<std::string> lines = split_lines(source.build(engine, "Broken"));
    // Stops the test on a mismatch, since lines[0] would be out of bounds for an empty result.
    // More than one line fails as well: a single mistake must not set off follow-on messages.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // A message names the file first and then the place inside it. The row without a scene name
    // expects a line ending in Broken.json: /: missing key "scene", where / is the top level.
    EXPECT_THAT(lines[0], StartsWith(dir.file("Broken.json") + ": "));
    // A substring is enough because the place can be long: for 300 nested objects the row pins
    // just the last /children/0 of the path.
    EXPECT_THAT(lines[0], HasSubstr(c.fragment));
    // Matters for the rows made with probe(): object "a" is valid and comes first, so a build that
    // kept what it made before the fault would leave it here.
    EXPECT_EQ(engine.world().object_count(), 0u);
    // Counted apart from the world, so entities left alive after their objects were dropped from
    // it are noticed too.
    EXPECT_EQ(engine.entities().live_count(), 0u);
    // The two are the built-in Default and Player. Rows made with scene() also list Enemy, and a
    // third name here would mean that the failed scene's layers were applied.
    EXPECT_EQ(engine.world().layer_names().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenSceneTest, ::testing::ValuesIn(kBrokenScenes),
                         [](const ::testing::TestParamInfo<BrokenScene>& info) {
                             // gtest accepts letters, digits and underscores in these names and
                             // requires them to be unique. "malformed, cut short" becomes
                             // malformed__cut_short, with one underscore for the comma and one for
                             // the space.
                             std::string name;
                             // isalnum is undefined for negative values other than EOF, and plain
                             // char may be signed, hence the cast.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Faults come out by their place in the file, whichever step of the build found them: objects,
// then templates, with the faults of overrides last.
TEST(SceneFaults, EveryFaultOfAFileIsReportedInFileOrder) {
    register_types();
    TempDir dir;
    // Faults found while creating objects and while setting fields, interleaved in the file.
    dir.write_scene("Many", R"({
      "scene": "Many",
      "objects": [
        {"name": "A", "colour": 1, "components": [{"type": "Probe", "fields": {"count": "x"}}]},
        {"name": "B", "layer": "Nope", "components": [{"type": "Nope"}]}
      ],
      "templates": [
        {"name": "T", "components": [{"type": "Probe", "fields": {"buddy": {"ref": "ghost"}}}]}
      ]
    })");
    Engine engine;
    JsonSceneSource source(dir.path());
    // An override names a type and a field, not a place, so it is tried on each Probe. This scene
    // has two, one in an object and one in a template, and the text does not fit a number field,
    // so one override gives two faults.
    source.add_override("Probe", "speed", Value("fast"));
    std::string prefix = dir.file("Many.json") + ": ";
    // Compares whole lines and their number, where the table checks fragments. Five faults of the
    // file come first, then two of the override. Object 1 has a wrong layer and a wrong component
    // type, and the first must not hide the second.
    EXPECT_THAT(
        split_lines(source.build(engine, "Many")),
        ElementsAre(
            prefix + "/objects/0/colour: unknown key \"colour\" (known: id, name, tag, layer, "
                     "active, position, rotation, scale, survives_scene_loads, components, "
                     "children)",
            prefix + "/objects/0/components/0/fields/count: expected an integer, found text \"x\"",
            prefix + "/objects/1/layer: unknown layer \"Nope\" (this scene has Default, Player)",
            prefix + "/objects/1/components/0/type: unknown component type \"Nope\"",
            prefix + "/templates/0/components/0/fields/buddy/ref: no object or component has the "
                     "id \"ghost\"",
            prefix + "override Probe.speed: on /objects/0/components/0: expected a number, found "
                     "text \"fast\"",
            prefix + "override Probe.speed: on /templates/0/components/0: expected a number, "
                     "found text \"fast\""));
    EXPECT_EQ(engine.world().object_count(), 0u);
}

// With the Target missing, object "a" has no such component and the id "t" belongs to nothing, so
// both references of the Probe fail for the same reason as the misspelt type.
TEST(SceneFaults, AComponentThatCouldNotBeMadeCausesNoFollowOnFaults) {
    register_types();
    TempDir dir;
    // The Target is misspelt; references to its id and to it through its object would
    // only repeat that.
    dir.write_scene("Quiet", R"({"scene": "Quiet", "objects": [
      {"id": "a", "name": "A", "components": [{"type": "Tagret", "id": "t"}]},
      {"name": "P", "components": [{"type": "Probe", "fields": {
        "target": {"ref": "a"}, "targets": [{"ref": "t"}]}}]}
    ]})");
    Engine engine;
    JsonSceneSource source(dir.path());
    std::vector<std::string> lines = split_lines(source.build(engine, "Quiet"));
    // One line and not three: the two references stay silent while their cause is reported.
    // Stopping here also guards the index below.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], HasSubstr("/objects/0/components/0/type: unknown component type"));
}

// The scene name becomes part of a file path, so a name that is no plain file name is turned down
// with a message of its own. No scene is written and no type registered, since the check concerns
// the name alone.
TEST(SceneFaults, ASceneNameThatIsNoFileNameIsRefused) {
    TempDir dir;
    Engine engine;
    JsonSceneSource source(dir.path());
    // Joined to the directory, this name would lead out of it and into its parent. The message
    // quotes the name as it was given.
    EXPECT_THAT(source.build(engine, "../Escape"), HasSubstr("\"../Escape\" is not a scene name"));
    EXPECT_THAT(source.build(engine, ""), HasSubstr("\"\" is not a scene name"));
}

}  // namespace
}  // namespace vexo::testing_scene
