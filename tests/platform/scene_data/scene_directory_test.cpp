/*
 * Checks the reading of build.json, the ordered list of scene names, and the check of a whole
 * scene directory. Each test writes its files into a temporary directory, calls one function and
 * compares the faults as complete lines or fragments. A fault names the file, then the place
 * inside it as a slash path with indexes from 0, then the problem. The directory check combines
 * the build list's faults with those of the scene files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_data/scene_directory.h"
#include "scene_test_support.h"

namespace vexo::testing_scene {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kGood = R"({"scene": "%s", "objects": [
  {"name": "Box", "components": [{"type": "Probe", "fields": {"count": 2}}]}]})";

std::string good_scene(const std::string& name) {
    // The %s is an ordinary marker replaced by hand, not a printf format. The name has to equal
    // the file's name, or the directory check reports a mismatch.
    std::string text = kGood;
    text.replace(text.find("%s"), 2, name);
    return text;
}

TEST(BuildList, ReadsNamesInOrder) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["Startup", "MainMenu", "Level1"]})");
    // Empty objects are enough here: reading the list needs the scene files to exist but does not
    // look at what is in them.
    for (const char* name : {"Startup", "MainMenu", "Level1"})
        dir.write_scene(name, "{}");
    // Starts non-empty to show that a successful read clears the text of an earlier error.
    std::string error = "stale";
    EXPECT_THAT(read_build_list(dir.path(), error), ElementsAre("Startup", "MainMenu", "Level1"));
    EXPECT_EQ(error, "");
}

struct BrokenBuildList {
    const char* what;
    const char* json;  // nullptr: no build.json
    std::string fragment;
};

// Gives a failing case its short description in the test output; it must share a namespace with
// BrokenBuildList to be found.
void PrintTo(const BrokenBuildList& c, std::ostream* out) {
    *out << c.what;
}

// The test puts a single scene file, A.json, beside the list, so rows use A as the valid name and
// Ghost as the one without a file. The column in the malformed row counts from 1: the bracket
// after the stray comma is the 17th character.
const BrokenBuildList kBrokenBuildLists[] = {
    {"missing", nullptr, "build.json: the file does not exist"},
    {"malformed", "{\"scenes\": [\"A\",]}", "build.json: /: malformed JSON at line 1, column 17"},
    {"not an object", R"(["A"])",
     "build.json: /: expected an object {\"scenes\": [...]}, found list"},
    {"no scenes key", R"({})", "build.json: /: missing key \"scenes\""},
    {"unknown key", R"({"scenes": ["A"], "first": "A"})",
     "build.json: /first: unknown key \"first\""},
    {"scenes not a list", R"({"scenes": "A"})",
     "build.json: /scenes: expected a list of scene names, found text \"A\""},
    {"empty list", R"({"scenes": []})", "build.json: /scenes: the build list is empty"},
    {"entry not a text", R"({"scenes": ["A", 2]})",
     "build.json: /scenes/1: expected a scene name (a text), found integer 2"},
    {"listed twice", R"({"scenes": ["A", "A"]})",
     "build.json: /scenes/1: scene \"A\" is listed twice (first at /scenes/0)"},
    {"no scene file", R"({"scenes": ["A", "Ghost"]})",
     "build.json: /scenes/1: scene \"Ghost\" has no file Ghost.json beside the build list"},
    {"not a scene name", R"({"scenes": ["../A"]})",
     "build.json: /scenes/0: \"../A\" is not a scene name"},
};

class BrokenBuildListTest : public ::testing::TestWithParam<BrokenBuildList> {};

TEST_P(BrokenBuildListTest, ReportsTheFaultAndNoNames) {
    const BrokenBuildList& c = GetParam();
    TempDir dir;
    dir.write_scene("A", "{}");
    // The first row has no text, so no build.json is written and the missing file is what gets
    // reported.
    if (c.json)
        dir.write("build.json", c.json);
    std::string error;
    EXPECT_THAT(read_build_list(dir.path(), error), IsEmpty());
    // One mistake must give one line. A fault that set off a second one, such as an empty list
    // after a bad entry, would fail here.
    ASSERT_EQ(split_lines(error).size(), 1u) << error;
    EXPECT_THAT(error, StartsWith(dir.path() + "/"));
    EXPECT_THAT(error, HasSubstr(c.fragment));
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenBuildListTest, ::testing::ValuesIn(kBrokenBuildLists));

// Reading goes on after a bad entry. The A at index 2 is valid and gives no line, while its repeat
// at index 3 points back to it by position.
TEST(BuildList, ReportsEveryBadEntry) {
    TempDir dir;
    dir.write_scene("A", "{}");
    dir.write("build.json", R"({"scenes": ["Ghost", 3, "A", "A"]})");
    std::string error;
    read_build_list(dir.path(), error);
    const std::string prefix = dir.file("build.json") + ": ";
    EXPECT_THAT(
        split_lines(error),
        ElementsAre(prefix + "/scenes/0: scene \"Ghost\" has no file Ghost.json beside "
                             "the build list",
                    prefix + "/scenes/1: expected a scene name (a text), found integer 3",
                    prefix + "/scenes/3: scene \"A\" is listed twice (first at /scenes/2)"));
}

class CheckSceneDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override { register_types(); }
    TempDir dir;
};

TEST_F(CheckSceneDirectoryTest, ACleanDirectoryPasses) {
    dir.write("build.json", R"({"scenes": ["Startup", "Level"]})");
    dir.write_scene("Startup", good_scene("Startup"));
    dir.write_scene("Level", good_scene("Level"));
    dir.write("notes.txt", "not a scene");
    // The counter is static and shared by the tests in this program, so the check is that it does
    // not change, not that it is zero.
    const int awake = Probe::awake_calls;

    SceneCheckReport report = check_scene_directory(dir.path());
    EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.faults);
    // The build list and the text file are not counted as scenes.
    EXPECT_EQ(report.scenes_checked, 2);
    EXPECT_EQ(Probe::awake_calls, awake);  // checking runs no game code
}

TEST_F(CheckSceneDirectoryTest, ReportsBuildListAndEveryScenesFaults) {
    dir.write("build.json", R"({"scenes": ["Good", "Bad", "Gone"]})");
    dir.write_scene("Good", good_scene("Good"));
    dir.write_scene("Bad", R"({"scene": "Bad", "objects": [{"name": "X", "components": [
      {"type": "Probe", "fields": {"count": true, "speed": "x"}}]}]})");
    dir.write_scene("Unlisted", R"({"scene": "Renamed"})");

    SceneCheckReport report = check_scene_directory(dir.path());
    // Good, Bad and Unlisted are checked. Gone has no file and so appears only as a build list
    // fault, while Unlisted is checked although the list does not name it.
    EXPECT_EQ(report.scenes_checked, 3);
    // The order is fixed: build list faults come first, then those of the scene files. Bad gives
    // two lines, so one bad field does not hide the next.
    EXPECT_THAT(
        report.faults,
        ElementsAre(
            dir.file("build.json") + ": /scenes/2: scene \"Gone\" has no file Gone.json beside the "
                                     "build list",
            dir.file("Bad.json") + ": /objects/0/components/0/fields/count: expected an integer, "
                                   "found boolean true",
            dir.file("Bad.json") + ": /objects/0/components/0/fields/speed: expected a number, "
                                   "found text \"x\"",
            dir.file("Unlisted.json") + ": /scene: the scene is named \"Renamed\" but its file is "
                                        "for scene \"Unlisted\""));
}

// The missing directory is reported by itself, with no second fault about the build.json that
// cannot be in it.
TEST_F(CheckSceneDirectoryTest, AMissingDirectoryIsOneFault) {
    SceneCheckReport report = check_scene_directory(dir.file("nowhere"));
    EXPECT_THAT(report.faults,
                ElementsAre(dir.file("nowhere") + ": /: there is no such directory"));
    EXPECT_EQ(report.scenes_checked, 0);
}

}  // namespace
}  // namespace vexo::testing_scene
