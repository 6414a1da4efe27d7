/*
 * Tests the scenario script language in two stages, neither of which runs a command. The first
 * stage parses text into commands with typed arguments and needs no registered types, so a
 * misspelt type or field still parses. The second takes a parsed script and compares its names and
 * values with the registered types. The error tables look for a fragment of each message, so the
 * wording around that fragment may change while the fragment itself is fixed. Tests on arguments
 * read them back by position and type, and the table test holds the command list to the pattern
 * rules that parsing relies on.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/scenario/commands.h"
#include "app/scenario/script.h"
#include "app_test_support.h"
#include "platform/ui/register_ui_types.h"
#include "support/probe.h"

namespace vexo::testing {
namespace {

using namespace vexo::scenario;

// Pairs a line with the error it must give. The parser test and the checker test share this type,
// and the table a row sits in decides which stage has to reject it.
struct BadLine {
    const char* line;
    const char* error;  // part of the message
};

// These rows must fail while parsing, with one error each, so keep a new row to a single mistake.
// Backslashes are doubled for C++: the escape row hands the parser a backslash and the letter n,
// not a line break. Some rows sit just past a limit: 18446744073709551616 is 2 to the power 64,
// one more than a 64-bit seed can hold, and 2026-02-30 has the right shape but is no day of the
// calendar.
const BadLine kBadLines[] = {
    {"bogus 1", "unknown command \"bogus\""},
    {"expect nonsense /A", "unknown expectation \"expect nonsense\""},
    {"expect", "expect needs what to check"},
    {"\"scene\" Lab", "starts with a command name"},
    {"frames", "usage: frames N"},
    {"frames 1 2", "usage: frames N"},
    {"click now", "usage: click"},
    {"frames -1", "N must be 0 or more"},
    {"frames 1.5", "\"1.5\" is not a whole number"},
    {"frames \"3\"", "N is a word, not a quoted text"},
    {"frames 99999999999999999999", "is too large"},
    {"seed -1", "SEED must be a whole number 0 or more"},
    {"seed 18446744073709551616", "too large for a seed"},
    {"stick /Pad 1", "usage: stick OBJECT X Y"},
    {"wait -2", "SECONDS must be 0 or more"},
    {"wait soon", "\"soon\" is not a number"},
    {"int coins 3000000000", "does not fit a saved integer"},
    {"text name plain", "must be a quoted text"},
    {"network wifi", "expected none|carrier|local, found \"wifi\""},
    {"app \"pause\"", "expected pause|resume|focus|unfocus"},
    {"scene \"\"", "the scene name is empty"},
    {"call Probe", "needs a member: write Probe.NAME"},
    {"call Probe.Add[1] 2", "cannot take an index"},
    {"call 3D.Ping", "does not start with a type name"},
    {"set Probe.count", "usage: set TARGET.FIELD VALUE"},
    {"set Probe.count banana", "\"banana\" is not a value"},
    {"set Probe.numbers[x] 1", "needs an index written [I]"},
    {"set Probe.count. 1", "needs a member name after the dot"},
    {"set Probe.numbers[+.x 1", "needs an index written [I]"},
    {"call Probe.Add[+] 2", "cannot take an index"},
    {"override Probe.numbers[+] 1", "needs an index written [I]"},
    {"expect log \"*\"", "matches every line"},
    {"expect nolog \"**\"", "matches every line"},
    {"expect analytics \"*\"", "matches every line"},
    {"expect count \"*\" 2", "matches every line"},
    {"expect log \"x\" times", "usage: expect log \"LINE\" [times N]"},
    {"expect log \"x\" twice 2", "expected times"},
    {"expect log \"x\" times -1", "N must be 0 or more"},
    {"expect count \"Shot*\" 2 live", "expected active"},
    {"expect sleep never", "is not a whole number"},
    {"expect param /A Run 1", "expected true|false"},
    {"expect banner small visible", "expected banner|medium_banner"},
    {"expect banner banner shown", "expected visible|hidden"},
    {"expect nourl \"x\"", "usage: expect nourl"},
    {"expect enabled /Rig", "does not start with a type name"},
    {"enable Probe.count", "unexpected \".count\""},
    {"add \"Probe\" /Rig", "TYPE is a type name"},
    {"add Probe", "usage: add TYPE OBJECT"},
    {"clock 2026-01-01T00:00:00Z", "must be a quoted time"},
    {"clock \"2026-01-01 00:00:00\"", "is not a UTC time"},
    {"clock \"2026-02-30T00:00:00Z\"", "is not a date and time that exists"},
    {"clock \"2026-01-01T24:00:00Z\"", "is not a date and time that exists"},
    {"set Probe.offset (1, 2)", "is not a vector: write (X, Y, Z)"},
    {"set Probe.offset (1, 2, x)", "is not a vector"},
    {"set Probe.offset (1, 2, 3", "has no closing parenthesis"},
    {"set Probe.offset (1,2,3)x", "must be followed by a space"},
    {"set Button.on_click[+] {method \"Ping\"", "has no closing brace"},
    {"set Button.on_click[+] {method \"Ping\"}x", "must be followed by a space"},
    {"set Button.on_click[+] {method}", "each member is written NAME VALUE"},
    {"set Button.on_click[+] {\"method\" \"Ping\"}", "each member is written NAME VALUE"},
    {"set Button.on_click[+] {method \"a\", method \"b\"}", "member method is given twice"},
    {"set Button.on_click[+] {method {a 1}}", "must be followed by a space"},
    {"set Button.on_click[+] {argument (1, 2)}", "is not a vector"},
    {"set Probe.label top", "\"top\" is not a value"},
    {"press Rig", "\"Rig\" is not an object: write /Root/Child, @Type or @Type.field"},
    {"press /Rig//Arm", "has an empty object name"},
    {"press /Rig/#x", "is not a child index"},
    {"press /#x", "is not a root index"},
    {"press @Probe(/Rig", "has no closing parenthesis"},
    {"press @Probe(/Rig)x", "unexpected \"x\""},
    {"press @Probe(@)", "does not start with a type name"},
    {"override count 3", "\"count\" is not TYPE.FIELD"},
    {"expect log unquoted", "must be a quoted text"},
    {"expect label /A Play", "must be a quoted text"},
    {"text k \"unterminated", "has no closing quote"},
    {"text k \"bad \\n escape\"", "unknown escape \\n"},
    {"text k \"a\"b", "must be followed by a space"},
    {"say\"hi\"", "quote inside the word"},
};

// Each row gets a fresh Script, so the check that no command was stored looks at that row alone.
TEST(ScriptParse, ReportsWhatIsWrongWithALine) {
    for (const BadLine& c : kBadLines) {
        Script script;
        auto errors = parse_script(c.line, script);
        // An ASSERT is needed because the next lines read errors[0]. It ends the whole test at the
        // first row with another count, while the EXPECT lines below let the loop go on.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 1u) << c.line;
        EXPECT_NE(errors[0].message.find(c.error), std::string::npos)
            << c.line << "\n  gave: " << errors[0].message << "\n  wanted: " << c.error;
        // A rejected line must leave nothing behind, not even a command with part of its
        // arguments.
        EXPECT_TRUE(script.commands.empty()) << c.line;
    }
}

TEST(ScriptParse, ReportsEveryBadLineWithItsNumber) {
    Script script;
    auto errors = parse_script(
        "# a scenario\n"
        "scene Lab\n"
        "\n"
        "frames x\n"
        "  press /Rig/#1   # not a comment: /#1 picks a child\n"
        "jump\r\n"
        "expect log \"done\"",
        script);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 4u);
    EXPECT_EQ(errors[1].line, 6u);
    // The closing quote straight after jump also shows that the carriage return of this line's
    // \r\n ending is not taken as part of the word.
    EXPECT_NE(errors[1].message.find("unknown command \"jump\""), std::string::npos);
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[1].line, 5u);
    // The stored text has lost its indentation and its trailing comment. The # in /#1 survives
    // because it stands inside a word, while the one after the spaces starts a comment.
    EXPECT_EQ(script.commands[1].text, "press /Rig/#1");
    // The root name is kept apart from the steps, so for /Rig/#1 step 0 is already the child pick,
    // with index 1.
    EXPECT_EQ(script.commands[1].arg<ObjectName>(0).steps.at(0).index, 1u);
    // The last line has no line break after it and must still be read.
    EXPECT_EQ(script.commands[2].line, 7u);
}

// Arguments count from 0 after the command's own words. In "int coins -5" the key is argument 0
// and the number argument 1; in "move /Rig 1 -2 3.5" the object is argument 0, so Y is argument 2
// and Z argument 3.
TEST(ScriptParse, ReadsTheArgumentsOfEachKind) {
    Command scene = parse_line("scene 2");
    EXPECT_EQ(scene.arg<SceneArg>(0).index, 2u);
    EXPECT_EQ(parse_line("scene Lab").arg<SceneArg>(0).name, "Lab");
    // The quotes decide the meaning: a bare 2 is scene index 2, while "2" is a name, so a scene
    // whose name is a number can still be written.
    Command quoted = parse_line("scene \"2\"");
    EXPECT_FALSE(quoted.arg<SceneArg>(0).index) << "a quoted number is a name";
    EXPECT_EQ(quoted.arg<SceneArg>(0).name, "2");

    EXPECT_DOUBLE_EQ(parse_line("wait 0.25").arg<double>(0), 0.25);
    // A whole number is accepted where a fraction may stand and arrives as a double, so a script
    // need not write 2.0.
    EXPECT_DOUBLE_EQ(parse_line("wait 2").arg<double>(0), 2.0);
    EXPECT_EQ(parse_line("int coins -5").arg<int64_t>(1), -5);
    EXPECT_EQ(parse_line("text k \"say \\\"hi\\\" \\\\ ok\"").arg<std::string>(1),
              "say \"hi\" \\ ok");
    EXPECT_EQ(parse_line("network carrier").arg<std::string>(0), "carrier");

    Command move = parse_line("move /Rig 1 -2 3.5");
    EXPECT_DOUBLE_EQ(move.arg<double>(2), -2.0);
    EXPECT_DOUBLE_EQ(move.arg<double>(3), 3.5);

    Command ping = parse_line("call Probe.Ping");
    EXPECT_FALSE(ping.has(1)) << "the argument is optional";
    // The part in parentheses says which object's Probe is meant. It belongs to the target, apart
    // from the member name, and keeps its text as written.
    Command add = parse_line("call Probe(/Rig/Arm).Add 3");
    EXPECT_EQ(add.arg<MemberArg>(0).member.name, "Add");
    EXPECT_EQ(add.arg<MemberArg>(0).target.object->text, "/Rig/Arm");
    EXPECT_EQ(add.arg<ValueArg>(1).value, Value(3));

    Command set = parse_line("set Probe.numbers[2] 7");
    EXPECT_EQ(set.arg<MemberArg>(0).member.index, 2u);
    // An override names a type and a field but no object, so it has its own argument type instead
    // of the MemberArg that set uses. Its text() puts the index back into the field's name.
    Command over = parse_line("override Probe.numbers[1] 4");
    EXPECT_EQ(over.arg<TypeFieldArg>(0).type, "Probe");
    EXPECT_EQ(over.arg<TypeFieldArg>(0).field.text(), "numbers[1]");

    // Quoting the whole path is what lets an object name contain a space; without quotes the space
    // would end the argument.
    Command spaced = parse_line("press \"/Canvas/Play Button\"");
    EXPECT_EQ(spaced.arg<ObjectName>(0).steps.at(0).name, "Play Button");

    Command commented = parse_line("frames 3   # three more");
    EXPECT_EQ(commented.text, "frames 3");
    EXPECT_EQ(commented.arg<int64_t>(0), 3);
}

// Every unescaped star matches any run of characters; `\*` is a star of the text.
TEST(ScriptParse, StarsAnywhereInAPatternAreWildcards) {
    struct Case {
        const char* pattern;  // as a script writes it, inside the quotes
        const char* line;
        bool matches;
    };
    // Spaces in a pattern are literal: "Probe * start" needs one on each side of the star, and
    // "Probe start" has only one, so it fails. A star may also match nothing, as in "Probe Rig*"
    // on "Probe Rig". The last row reads \** in the script: a literal star, then a wildcard.
    const Case cases[] = {
        {"Probe Rig start", "Probe Rig start", true},
        {"Probe Rig start", "Probe Rig start 2", false},
        {"Probe Rig*", "Probe Rig", true},
        {"Probe Rig*", "Probe Rig start", true},
        {"Probe Rig*", "Probe Ri", false},
        {"*X*", "a X b", true},
        {"*X*", "X", true},
        {"*X*", "a b", false},  // the trap: a leading star is no literal star
        {"*start", "Probe Rig start", true},
        {"*start", "Probe Rig start 2", false},
        {"Probe * start", "Probe Rig start", true},
        {"Probe * start", "Probe start", false},
        {"a*b*c", "a-b-b-c", true},
        {"a*b*c", "a-c-b", false},
        {"ab*ba", "aba", false},  // the two ends may not overlap
        {"five \\*", "five *", true},
        {"five \\*", "five stars", false},
        {"\\**", "* and more", true},
    };
    for (const Case& c : cases) {
        // The pattern goes through a full command line, so the test also covers the quoted text
        // reader, which has to let \* through to the pattern although it refuses unknown escapes
        // such as \n.
        const std::string line = fmt::format("expect log \"{}\"", c.pattern);
        const LinePattern p = parse_line(line).arg<LinePattern>(0);
        EXPECT_EQ(p.matches(c.line), c.matches) << line << " on \"" << c.line << "\"";
        // The pattern must remember its source spelling: five \* is shown with its backslash,
        // since without it the text would read as a wildcard.
        EXPECT_EQ(p.shown(), fmt::format("\"{}\"", c.pattern)) << "shown as written";
    }
}

TEST(ScriptValues, ParseEveryKindAndRejectTheRest) {
    struct Case {
        const char* text;
        bool quoted;
        Value value;
        // True when the text names an object. The value then stays empty and the name is found in
        // the object member of the result.
        bool object = false;
        // Null when the text must parse; otherwise a fragment of the expected message.
        const char* error = nullptr;
    };
    // The quoted flag changes the kind: a bare 5 would be a number and a bare none the empty
    // value, but in quotes both are texts. 1e3 is expected as the floating value 1000.0. The C
    // library's strtod would read +3, inf and nan, so the rows that refuse them keep the parser
    // from simply passing text on to it.
    const Case cases[] = {
        {"3", false, Value(3)},
        {"-7", false, Value(-7)},
        {"2.5", false, Value(2.5)},
        {"1e3", false, Value(1000.0)},
        {"true", false, Value(true)},
        {"false", false, Value(false)},
        {"none", false, Value()},
        {"5", true, Value("5")},
        {"none", true, Value("none")},
        {"", true, Value("")},
        {"/Rig/Arm", false, Value(), true},
        {"@Probe(/Rig).targets[1]/#0", false, Value(), true},
        {"99999999999999999999", false, Value(), false, "is too large"},
        {"abc", false, Value(), false, "\"abc\" is not a value"},
        {"+3", false, Value(), false, "is not a value"},
        {"inf", false, Value(), false, "is not a value"},
        {"nan", false, Value(), false, "is not a value"},
        {"/", false, Value(), false, "empty object name"},
    };
    for (const Case& c : cases) {
        // The token is built by hand, so only parse_value is tested here and not the splitting of
        // a line into words.
        const Token token{c.text, c.quoted, {}};
        ValueArg out;
        std::string error = parse_value(token, out);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << token.text << ": " << error;
            // After an error the output is not looked at, so parse_value promises nothing about
            // it.
            continue;
        }
        EXPECT_EQ(error, "") << token.text;
        EXPECT_EQ(out.value, c.value) << token.text;
        // A bare none and an object name both leave the value empty. Only the object pointer tells
        // them apart, so it is checked on each row that parses.
        EXPECT_EQ(out.object != nullptr, c.object) << token.text;
    }
}

TEST(CommandTable, PatternsUseKnownPlaceholders) {
    // The loop takes references because the address is compared below; a copy of the entry would
    // never be equal to what find_command returns.
    for (const CommandInfo& info : command_table()) {
        std::vector<ArgSlot> slots;
        // An empty string means the pattern was understood, so a typing mistake in the command
        // table shows up here, next to the command's name.
        EXPECT_EQ(parse_pattern(info.pattern, slots), "") << info.name;
        // Looking up a name gives one entry, so if two entries shared a name, at least one of them
        // would get the address of the other.
        EXPECT_EQ(find_command(info.name), &info) << info.name << " is listed twice";
    }
    std::vector<ArgSlot> slots;
    EXPECT_NE(parse_pattern("OBJECT THING", slots).find("unknown placeholder \"THING\""),
              std::string::npos);
    // An optional slot may stand only at the end. With "[VALUE] OBJECT" and a single word given,
    // it would be unclear which slot the word fills.
    EXPECT_NE(parse_pattern("[VALUE] OBJECT", slots).find("only the last"), std::string::npos);
    EXPECT_NE(parse_pattern("a||b", slots).find("empty option"), std::string::npos);
}

// Names are checked against the registered types before a script runs.
class ScriptCheck : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so when several run in one process the registration is
    // repeated and has to bear that.
    void SetUp() override {
        testbed::register_probe_types();
        register_ui_types();  // Button: a list of records (its click bindings)
    }
    // Returns the checker's errors only. The line must parse first, so a row that fails in the
    // parser is reported here and not mistaken for a finding of check_script.
    std::vector<ScriptError> check(const std::string& line) {
        Script script;
        auto errors = parse_script(line, script);
        EXPECT_TRUE(errors.empty()) << line;
        return check_script(script);
    }
};

TEST_F(ScriptCheck, RejectsUnknownNamesAndValuesThatDoNotFit) {
    // Names are checked wherever they occur, also inside a selector such as Probe(@Nope) or the
    // path of a reference. Values are checked against the field's type: count refuses 2.5, and
    // flag refuses 1 because a number does not stand for true. An error inside a record names the
    // way to it, as in on_click[+].method.
    const BadLine cases[] = {
        {"set Nope.count 1", "unknown behaviour type \"Nope\""},
        {"set Probe.nope 1", "Probe has no field \"nope\" (its fields: flag, count, speed"},
        {"call Probe.Nope", "Probe has no method \"Nope\""},
        {"call Probe.Add", "method \"Add\" takes an integer, not nothing"},
        {"call Probe.Ping 3", "method \"Ping\" takes no argument"},
        {"call Probe.Add \"x\"", "takes an integer, not \"x\""},
        {"call Probe.Say /Rig", "a method takes a number, true/false or a text"},
        {"set Probe.count 2.5", "Probe.count takes an integer, not 2.5"},
        {"set Probe.speed \"fast\"", "Probe.speed takes a number, not \"fast\""},
        {"set Probe.flag 1", "Probe.flag takes true or false, not 1"},
        {"set Probe.count[0] 1", "count is not a list, so it takes no index"},
        {"set Probe.numbers 1", "numbers is a list: name one element, numbers[I]"},
        {"set Probe.numbers[0] \"x\"", "numbers[0] takes an integer"},
        {"set Probe.offset 1", "Probe.offset takes a vector [x, y, z], not 1"},
        {"set Probe.numbers[+].x 1", "numbers holds an integer, which has no member \"x\""},
        {"set Probe.count.more 1", "Probe.count holds an integer, which has no member \"more\""},
        {"expect field Probe.offset.w 1", "offset holds a vector [x, y, z], which has no member"},
        {"expect field Probe.numbers[+] 1", "only set appends to a list ([+])"},
        {"expect field Probe.numbers (1, 2, 3)", "numbers is a list: name one element"},
        {"call Probe.Face down", "Probe.Face takes one of left, right, up (or a number), not down"},
        {"call Probe.Add top", "Probe.Add takes no named value, so not top"},
        {"call Probe.Say hi", "Probe.Say takes no named value"},
        {"add Nope /Rig", "unknown behaviour type \"Nope\""},
        {"expect enabled Nope", "unknown behaviour type \"Nope\""},
        {"disable Probe(@Nope)", "unknown behaviour type \"Nope\""},
        {"set Probe.other 3", "other takes a reference to a scene object, not 3"},
        {"expect field Probe.partner true", "takes a reference to a Probe component"},
        {"override Probe.other /Rig", "an object cannot be named here"},
        {"override Probe.nope 1", "Probe has no field \"nope\""},
        {"press @Nope", "unknown behaviour type \"Nope\""},
        {"press @Probe.nope", "Probe has no field \"nope\""},
        {"press @Probe(@Nope).other", "unknown behaviour type \"Nope\""},
        {"expect field Probe(@Probe.nope).count 1", "Probe has no field \"nope\""},
        {"set Probe.other @Probe.flag[2]", "flag is not a list"},
        {"set Probe.count {flag true}", "Probe.count takes an integer, not a record"},
        {"set Button.on_click[+] {metod \"Ping\"}",
         "has no member \"metod\" (its members: target, method, argument)"},
        {"set Button.on_click[+] {method 3}", "on_click[+].method takes a text, not 3"},
        {"set Button.on_click[0] 3",
         "holds a MethodBinding record: write its members as {MEMBER VALUE, ...}"},
    };
    for (const BadLine& c : cases) {
        auto errors = check(c.line);
        // Looser than the parser's table: at least one error is required and only the first is
        // compared, so further errors on the same line do no harm.
        ASSERT_FALSE(errors.empty()) << c.line;
        EXPECT_NE(errors[0].message.find(c.error), std::string::npos)
            << c.line << "\n  gave: " << errors[0].message << "\n  wanted: " << c.error;
    }
}

// The counterpart of the rejections, there to keep the checker from becoming too strict. An
// integer fits the number field speed, none fits a reference, and [+] is fine for set although
// expect field refuses it. The comma and brace in "a, }b" are quoted and so do not end the record,
// an empty record is allowed, and 2024-02-29 exists because 2024 is a leap year.
TEST_F(ScriptCheck, AcceptsWhatFits) {
    for (const char* line : {"set Probe.numbers[1] 5",
                             "set Probe.other /Rig",
                             "set Probe.other none",
                             "set Probe.partner @Probe(/Rig)",
                             "set Probe.payload \"x\"",
                             "set Probe.payload 2.5",
                             "call Probe.SetSpeed 2",
                             "call Probe.SetFlag true",
                             "call Probe.Ping",
                             "expect field Probe.speed 2",
                             "expect field Probe(Hand).targets[0] /Rig/Arm",
                             "override Probe.label \"x\"",
                             "override Probe.other none",
                             "press @Probe.targets[1]/#0",
                             "expect label @Probe.display \"count 2\"",
                             "set Probe.offset (1, 2.5, -3)",
                             "set Probe.offset.z 2",
                             "expect field Probe.offset (0, 0, 0)",
                             "set Probe.numbers[+] 4",
                             "set Probe.targets[+] /Rig",
                             "call Probe.Face up",
                             "call Probe.Face 1",
                             "add Probe /Rig",
                             "enable Probe(/Rig)",
                             "expect disabled Probe",
                             "clock \"2024-02-29T23:59:59Z\"",
                             "expect count \"Shot*\" 3 active",
                             "expect log \"hit\" times 2",
                             "set Button.on_click[+] {target @Probe, method \"Ping\"}",
                             "set Button.on_click[0] {method \"a, }b\"}",
                             "set Button.on_click[+] {}",
                             "expect field Button.on_click[0] {method \"Ping\", argument 2}"}) {
        auto errors = check(line);
        EXPECT_TRUE(errors.empty()) << line << ": " << (errors.empty() ? "" : errors[0].message);
    }
}

TEST_F(ScriptCheck, ReportsEachUnknownNameOnceWithItsLine) {
    Script script;
    ASSERT_TRUE(
        parse_script("frames 1\nset Nope(@Nope).count 1\ncall Probe.Jump\n", script).empty());
    auto errors = check_script(script);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[1].line, 3u);
}

}  // namespace
}  // namespace vexo::testing
