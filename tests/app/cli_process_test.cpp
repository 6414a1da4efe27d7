/*
 * Starts the built program as a child process and judges it by its exit code, its two output
 * streams and the files it leaves behind. Most tests go through the fixture's vexo(), which fills
 * in a scratch folder and environment before it calls run_vexo; the test of a named data folder
 * calls run_vexo directly to control that variable itself. Since each call is a new process, state
 * passes from one to the next only through files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/build_info.h"
#include "app_test_support.h"
#include "vexo_process.h"

namespace vexo::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The built program, run from a scratch folder that holds no game data, with its save
// folder there too, so that no test touches the user's own save.
class VexoProgram : public ::testing::Test {
  protected:
    ProcessResult vexo(const std::vector<std::string>& arguments, ProcessSetup setup = {}) {
        if (setup.folder.empty())
            setup.folder = folder.path("");
        // emplace keeps an entry that is already there, so a test can set either variable itself.
        // The nullopt stands for a variable without a value, so that a VEXO_DATA_DIR from the
        // user's shell does not decide where the data is found.
        setup.environment.emplace("VEXO_DATA_DIR", std::nullopt);
        setup.environment.emplace("XDG_DATA_HOME", folder.path("xdg"));
        return run_vexo(arguments, setup);
    }
    // Collects the paths of everything below the scratch folder. Two listings that are equal prove
    // that nothing was added or removed, but not that the contents stayed the same.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path("")))
            names.insert(entry.path().string());
        return names;
    }
    // GoogleTest builds a new fixture object for each test, so each one gets a folder of its own.
    TempDir folder;
};

// One command line that must be turned down, with the exit code and a piece of the message it must
// give. The name also becomes part of the test's name, so it has to stay unique after the clean-up
// of its characters below.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;  // part of stderr
};

// GoogleTest finds this overload by the type's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

// Relative paths such as x.db and no/such resolve in the scratch folder, where the program is
// started. The exit codes are not uniform: a summary that cannot be opened gives 1, while a
// screenshot that cannot be written gives 2 like the wrong arguments. 3000000000 is refused
// because it lies above 2147483647, the largest integer a save takes.
const RefusedCase kRefused[] = {
    {"negative play seconds", {"play", "--seconds", "-1"}, 2, "--seconds: -1 is below 0"},
    {"negative run seconds", {"run", "--seconds", "-0.5"}, 2, "--seconds: -0.5 is below 0"},
    {"negative frames", {"run", "--frames", "-3"}, 2, "--frames: -3 is below 0; give 0 or more"},
    {"level 0", {"play", "--level", "0"}, 2, "--level 0 is not a level: the levels are 1 to 20"},
    {"level past the last", {"play", "--level", "21"}, 2, "the levels are 1 to 20"},
    {"a mode the scenes lack",
     {"play", "--mode", "4"},
     2,
     "--mode 4 is not a mode: the modes "
     "are 0 to 3"},
    {"a negative mode", {"play", "--mode", "-1"}, 2, "the modes are 0 to 3"},
    {"both autopilot flags", {"play", "--autopilot", "--no-autopilot"}, 2, "excludes"},
    {"prefs set text as an integer",
     {"prefs", "--save", "x.db", "set", "name", "Robo"},
     2,
     "\"Robo\" is not an integer (-2147483648 to 2147483647); add --text"},
    {"prefs set an integer too large",
     {"prefs", "--save", "x.db", "set", "coins", "3000000000"},
     2,
     "is not an integer"},
    {"the summary in a missing folder",
     {"play", "--seconds", "0", "--save", ":memory:", "--summary-json", "no/such/summary.json"},
     1,
     "no/such/summary.json: cannot open the summary file for writing"},
    {"a run's screenshot in a missing folder",
     {"run", "--frames", "1", "--screenshot", "no/such/shot.png"},
     2,
     "--screenshot no/such/shot.png: "},
};

// VexoProgram already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class VexoRefuses : public VexoProgram, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(VexoRefuses, WithAMessageAndAnExitCode) {
    const RefusedCase& c = GetParam();
    const ProcessResult result = vexo(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The word heads the summary printed after play, so its absence shows that the refusal came
    // before any game.
    EXPECT_EQ(result.out.find("Autopilot"), std::string::npos) << "nothing was played";
    EXPECT_FALSE(fs::exists(folder.path("x.db"))) << "nothing was saved";
}

INSTANTIATE_TEST_SUITE_P(Arguments, VexoRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) {
                             // A parameterised test's name may hold only letters, digits and
                             // underscores, so "level 0" becomes "level_0". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(VexoProgram, PrintsItsVersion) {
    const ProcessResult result = vexo({"--version"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "vexo " + std::string(build_info::kVersion) + "\n");
}

TEST_F(VexoProgram, PlaysAndRunsFromAFolderWithoutTheGamesData) {
    ProcessResult played = vexo({"play", "--seconds", "5", "--fast", "--save", ":memory:"});
    EXPECT_EQ(played.exit_code, 0) << played.err;
    EXPECT_NE(played.out.find("\nAutopilot\n"), std::string::npos) << played.out;
    ProcessResult ran = vexo({"run", "--scene", "GamePlay", "--frames", "60"});
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    ProcessResult checked = vexo({"check-scenes"});
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    // The end of the path tells which data was used: the folder in the installed layout, not one
    // in the working folder.
    EXPECT_NE(checked.out.find("/share/vexo/scenes are valid"), std::string::npos) << checked.out;
}

TEST_F(VexoProgram, TheDataFolderCanBeNamedAndANamedOneMustHoldTheData) {
    fs::create_directories(folder.path("data"));
    // The sources are relative to the test's own working folder, so the tests must be started
    // where "scenes" and "config" exist.
    fs::copy("scenes", folder.path("data/scenes"), fs::copy_options::recursive);
    fs::copy("config", folder.path("data/config"), fs::copy_options::recursive);
    ProcessSetup named;
    named.environment["VEXO_DATA_DIR"] = folder.path("data");
    // Called without the vexo() helper, so neither the scratch working folder nor the helper's
    // environment applies. The play command below therefore names :memory: as its save.
    ProcessResult checked = run_vexo({"check-scenes"}, named);
    EXPECT_EQ(checked.exit_code, 0) << checked.err;
    EXPECT_NE(checked.out.find(folder.path("data/scenes") + " are valid"), std::string::npos)
        << checked.out;

    named.environment["VEXO_DATA_DIR"] = folder.path("nothing");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"run"},
          {"play", "--seconds", "0", "--save", ":memory:"},
          {"check-scenes"}}) {
        ProcessResult refused = run_vexo(arguments, named);
        EXPECT_NE(refused.exit_code, 0) << arguments[0];
        // One line break means one line of message, however many places were tried.
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("VEXO_DATA_DIR=" + folder.path("nothing")), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("--scenes and --settings"), std::string::npos) << refused.err;
    }
    // Given both, the command line needs no data folder.
    ProcessResult given = run_vexo({"run", "--scenes", "scenes", "--settings", ""}, named);
    // VEXO_DATA_DIR still names the missing folder, so an exit code of 0 shows that it is not
    // consulted once both paths are given.
    EXPECT_EQ(given.exit_code, 0) << given.err;
}

TEST_F(VexoProgram, ASaveThatCannotBeKeptStopsTheRunBeforeItStarts) {
    fs::create_directories(folder.path("a folder"));
    const struct {
        const char* name;
        std::string save;
        std::string message;
    } cases[] = {
        {"a folder", folder.path("a folder"), "is a folder, not a save file"},
        {"in a missing folder", folder.path("gone/save.db"),
         "the folder " + folder.path("gone") + " does not exist"},
        {"not writable", "/sys/vexo-save-test.db", "the save cannot be written there"},
    };
    // The /sys path stands for a folder that exists but takes no new files. The kernel refuses to
    // create them there even for root, so the case also holds where the tests run with full
    // rights, as in a container.
    for (const auto& c : cases) {
        for (const char* command : {"play", "run"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + command);
            ProcessResult result = vexo({command, "--seconds", "1", "--save", c.save});
            EXPECT_NE(result.exit_code, 0);
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("give --save"), std::string::npos) << "says what to do";
            EXPECT_EQ(result.out.find("Autopilot"), std::string::npos);
        }
    }
    // The folder of a save named on the command line is not created, unlike that of the default
    // save below.
    EXPECT_FALSE(fs::exists(folder.path("gone")));

    // The default save's folder is made, as for a first game.
    ProcessResult first = vexo({"play", "--seconds", "0"});
    EXPECT_EQ(first.exit_code, 0) << first.err;
    // The helper set XDG_DATA_HOME to xdg in the scratch folder, so the default save lands under
    // it and not in the user's home.
    EXPECT_TRUE(fs::exists(folder.path("xdg/vexo/save.db")));
}

TEST_F(VexoProgram, PrefsSetStoresIntegersAndTextOnlyWhenAsked) {
    const std::string save = folder.path("save.db");
    // Each value is written by one process and read by another, so a correct answer proves that it
    // reached the file.
    EXPECT_EQ(vexo({"prefs", "--save", save, "set", "coins", "-12"}).exit_code, 0);
    EXPECT_EQ(vexo({"prefs", "--save", save, "set", "name", "Robo", "--text"}).exit_code, 0);
    EXPECT_EQ(vexo({"prefs", "--save", save, "set", "code", "42", "--text"}).exit_code, 0);
    EXPECT_EQ(vexo({"prefs", "--save", save, "get", "coins"}).out, "-12\n");
    // The quotes show that 42 was kept as text. Without --text it would have been stored as an
    // integer and printed bare, like -12.
    EXPECT_EQ(vexo({"prefs", "--save", save, "get", "code"}).out, "\"42\"\n");
    const ProcessResult listed = vexo({"prefs", "--save", save, "list"});
    // The listing is sorted by key: code was stored last but comes first.
    EXPECT_EQ(listed.out, "code = \"42\"\ncoins = -12\nname = \"Robo\"\n");
    const ProcessResult json = vexo({"prefs", "--save", save, "list", "--json"});
    EXPECT_EQ(json.exit_code, 0);
    // Objects compare equal whatever the order of their keys, so this checks the keys, the values
    // and their types: "42" is a string and -12 a number.
    EXPECT_EQ(Json::parse(json.out), (Json{{"code", "42"}, {"coins", -12}, {"name", "Robo"}}));
    // Saved text is any bytes; the JSON listing still comes out whole.
    EXPECT_EQ(vexo({"prefs", "--save", save, "set", "raw", "a\xff", "--text"}).exit_code, 0);
    const ProcessResult raw = vexo({"prefs", "--save", save, "list", "--json"});
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    // The byte ff cannot occur in UTF-8, so the listing puts the replacement character U+FFFD in
    // its place, which is ef bf bd in UTF-8.
    EXPECT_EQ(Json::parse(raw.out)["raw"], "a\xef\xbf\xbd");
    const ProcessResult missing = vexo({"prefs", "--save", save, "get", "gems"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("no saved key \"gems\""), std::string::npos) << missing.err;
}

TEST_F(VexoProgram, PrefsReadingWritesNothing) {
    // 4096 equal bytes carry no SQLite header, so opening the file succeeds but reading it as a
    // database does not.
    const std::string garbage = folder.write("garbage.db", std::string(4096, 'g'));
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {"no save at the default place", {"prefs", "list"}, "there is no save at"},
        {"no save file",
         {"prefs", "--save", folder.path("none.db"), "get", "coins"},
         "there is no save at"},
        {"not a save",
         {"prefs", "--save", garbage, "list", "--json"},
         "is not a save (file is not a database); it is left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each command, as SQLite can create a database on opening it. A file made by
        // a mere read would show as a new name.
        const std::set<std::string> before = listing();
        const ProcessResult result = vexo(c.arguments);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(listing(), before);
    }
    // The listings compare names only, so the bytes of the file are checked here.
    EXPECT_EQ(TempDir::read(garbage), std::string(4096, 'g'));
}

// The options' column ends at 30; a description follows on the line or on the next one.
std::vector<std::string> entries_without_description(const std::string& help) {
    std::vector<std::string> missing;
    std::istringstream lines(help);
    // The lines are gathered first because the check of an entry may have to look at the line
    // after it.
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    bool in_list = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        if (line == "Options:" || line == "Positionals:" || line == "Subcommands:") {
            in_list = true;
            continue;
        }
        // An entry is indented by exactly two spaces. Deeper lines are continuations and are
        // passed over, and an empty line ends the list, so that indented prose elsewhere in the
        // help is not taken for an option.
        if (line.empty() || !line.starts_with("  ") || line.starts_with("   ")) {
            in_list = in_list && !line.empty();
            continue;
        }
        if (!in_list)
            continue;
        // Column index 29 must be blank with text from index 30 on. Without the test for the
        // blank, an option name of 35 characters would pass as its own description. Such a name
        // needs its description on the next line, after 30 spaces.
        const bool described =
            (line.size() > 30 && line.find_first_not_of(' ', 30) != std::string::npos &&
             line[29] == ' ') ||
            (i + 1 < all.size() && all[i + 1].starts_with(std::string(30, ' ')) &&
             all[i + 1].find_first_not_of(' ') != std::string::npos);
        if (!described)
            missing.push_back(line);
    }
    return missing;
}

TEST_F(VexoProgram, EveryHelpDescribesEveryOptionAndArgument) {
    // The empty command is the program itself, which then gets --help alone.
    const std::vector<std::vector<std::string>> commands = {{},
                                                            {"play"},
                                                            {"run"},
                                                            {"check-scenes"},
                                                            {"prefs"},
                                                            {"prefs", "list"},
                                                            {"prefs", "get"},
                                                            {"prefs", "set"},
                                                            {"prefs", "reset"}};
    // Copied rather than referenced, as --help is appended to each command.
    for (std::vector<std::string> command : commands) {
        command.push_back("--help");
        const ProcessResult help = vexo(command);
        SCOPED_TRACE(help.out);
        EXPECT_EQ(help.exit_code, 0);
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the entries that lack a description.
        EXPECT_EQ(entries_without_description(help.out), std::vector<std::string>{});
    }
    const std::string play = vexo({"play", "--help"}).out;
    EXPECT_EQ(play.find("{false}"), std::string::npos) << play;
    // The autopilot's default depends on the window, and is told once.
    EXPECT_NE(play.find("the default headless"), std::string::npos) << play;
    // The first and the last match are at the same place only when there is a single one.
    EXPECT_EQ(play.find("the default headless"), play.rfind("the default headless")) << "said once";
    EXPECT_NE(play.find("until Ctrl-C"), std::string::npos) << "without --seconds or --levels";
    EXPECT_NE(vexo({"run", "--help"}).out.find("runs its first frame only"), std::string::npos);
}

TEST_F(VexoProgram, ATerminalGetsOneStatusLineRewrittenInPlace) {
    ProcessSetup terminal;
    terminal.terminal_columns = 40;
    const ProcessResult result =
        vexo({"play", "--seconds", "4", "--fast", "--save", ":memory:", "--seed", "1"}, terminal);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    // Updates begin with a carriage return and not a line break, so everything before the first
    // line break is the live status line.
    const size_t end = result.out.find('\n');
    ASSERT_NE(end, std::string::npos) << result.out;
    const std::string live = result.out.substr(0, end);
    // "\rTEXT\x1b[K" over and over, each TEXT within 39 columns.
    const std::regex update("\r([^\r\x1b]{0,39})\x1b\\[K");
    // The carriage return goes back to the start of the line and ESC [ K erases what is right of
    // the cursor, so a shorter text leaves no rest of a longer one. The pattern allows neither
    // character inside the text, so each match is one update.
    int updates = 0;
    std::string last;
    for (auto it = std::sregex_iterator(live.begin(), live.end(), update);
         it != std::sregex_iterator(); ++it) {
        ++updates;
        last = (*it)[1];
    }
    EXPECT_GT(updates, 2);
    // Removing each well-formed update must leave nothing. A text of 40 columns or more, or output
    // from elsewhere, would remain and show up here.
    EXPECT_EQ(std::regex_replace(live, update, ""), "") << "nothing but updates: " << live;
    EXPECT_TRUE(last.starts_with("Vexo | ")) << last;
    // The last state shows once, in place; the summary follows.
    EXPECT_TRUE(result.out.substr(end).starts_with("\n\nAutopilot\n")) << result.out.substr(end);
}

// Interrupted at the first kill; --seconds only bounds the test should that never come.
TEST_F(VexoProgram, AfterCtrlCTheSummaryCountsWhatTheStatusLineShowed) {
    ProcessSetup setup;
    // The helper sends the interrupt when this text appears in the output, so the moment depends
    // on the game's state and not on the clock.
    setup.interrupt_when = "| score 100/";
    const ProcessResult result =
        vexo({"play", "--fast", "--save", ":memory:", "--seed", "1", "--seconds", "900"}, setup);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const size_t summary = result.out.find("\nAutopilot\n");
    ASSERT_NE(summary, std::string::npos) << result.out;
    // The last status line before the summary, and the summary's last level row.
    const std::string before = result.out.substr(0, summary);
    // The score is read from the last status line rather than taken as 100, since more kills may
    // come between the matched text and the end of the run.
    const std::string status = before.substr(before.rfind("Vexo | ", before.size() - 2));
    std::smatch score;
    ASSERT_TRUE(std::regex_search(status, score, std::regex("score (\\d+)/"))) << status;
    const std::string table = result.out.substr(summary);
    std::smatch row;
    // The second group is the kill count. The loop keeps the last match, which is the level that
    // was in play when the interrupt came and the one the status line speaks of.
    const std::regex level_row("\n +\\d+ +\\d+ +\\d+ +(won|lost|unfinished) +(\\d+) ");
    std::string kills;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), level_row);
         it != std::sregex_iterator(); ++it)
        kills = (*it)[2];
    ASSERT_FALSE(kills.empty()) << table;
    // A kill is worth 100 points, so a score of 300 must stand beside 3 kills.
    EXPECT_EQ(std::stoi(kills), std::stoi(score[1]) / 100) << status << "\n" << table;
}

TEST_F(VexoProgram, PlayWritesItsSummaryAsJson) {
    const std::string file = folder.path("summary.json");
    const ProcessResult result = vexo({"play", "--seconds", "60", "--fast", "--save",
                                       ":memory:", "--seed", "1", "--summary-json", file});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const Json summary = Json::parse(TempDir::read(file));
    EXPECT_TRUE(summary["status"].get<std::string>().starts_with("Vexo | ")) << summary["status"];
    const Json& pilot = summary["autopilot"];
    EXPECT_EQ(pilot["seed"], 1);
    EXPECT_EQ(pilot["levels_played"], pilot["levels"].size());
    // The total is added up again from the levels, so the two parts of the JSON cannot drift apart
    // unnoticed.
    int kills = 0;
    for (const Json& level : pilot["levels"]) {
        EXPECT_GE(level["level"].get<int>(), 1) << "numbered as on the level screen";
        kills += level["kills"].get<int>();
    }
    EXPECT_EQ(pilot["kills"], kills);
    EXPECT_EQ(pilot["route"][0], "Startup");
    // Asserted before the first row is read, as indexing a const JSON array past its end is
    // undefined.
    ASSERT_TRUE(summary["ads"]["rows"].is_array());
    ASSERT_FALSE(summary["ads"]["rows"].empty());
    EXPECT_TRUE(summary["ads"]["rows"][0].contains("requests"));
    EXPECT_NE(result.out.find("\nAutopilot\n"), std::string::npos) << "the tables still print";
}

TEST_F(VexoProgram, CheckScenesReportsAsJson) {
    const ProcessResult good = vexo({"check-scenes", "--json"});
    EXPECT_EQ(good.exit_code, 0) << good.err;
    // Parsing the whole of stdout also proves that no other text is mixed into it.
    const Json report = Json::parse(good.out);
    EXPECT_EQ(report["ok"], true);
    EXPECT_EQ(report["files"].size(), 4u) << "the build list and three scenes";

    fs::create_directories(folder.path("broken"));
    folder.write("broken/build.json", R"({"scenes": ["Menu"]})");
    // The number 3 stands where a text is expected. The report must still come out as JSON
    // although the exit code is 1.
    folder.write("broken/Menu.json", R"({"scene": "Menu", "objects": [{"name": 3}]})");
    const ProcessResult bad = vexo({"check-scenes", "--json", folder.path("broken")});
    EXPECT_EQ(bad.exit_code, 1);
    const Json faults = Json::parse(bad.out);
    EXPECT_EQ(faults["ok"], false);
    // Entry 0 is build.json, and the scenes it lists come after it.
    const Json& menu = faults["files"][1];
    EXPECT_EQ(menu["file"], folder.path("broken/Menu.json"));
    EXPECT_EQ(menu["ok"], false);
    ASSERT_FALSE(menu["faults"].empty()) << bad.out;
    EXPECT_EQ(menu["faults"][0]["path"], "/objects/0/name") << bad.out;
}

TEST_F(VexoProgram, RunWithNothingToDoChecksThatTheGameStarts) {
    // Given neither frames nor seconds, the run has to end by itself, or this call would not
    // return with a result.
    const ProcessResult result = vexo({"run", "--log", folder.path("run.log")});
    EXPECT_EQ(result.exit_code, 0) << result.err;
}

}  // namespace
}  // namespace vexo::testing
