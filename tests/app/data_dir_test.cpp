/*
 * Builds small installed layouts in a scratch folder and checks which data folder find_data_dir
 * picks, in the order environment, beside the program, install prefix, and what it says when there
 * is none. A last test runs fill_in_data_paths and data_path against the real layout around the
 * test program. Errors come back as text, and an empty text means success.
 */
#include "app/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_test_support.h"

namespace vexo::testing {
namespace {

namespace fs = std::filesystem;

// An installed layout in a scratch folder: prefix/bin/vexo and, when asked,
// prefix/share/vexo/scenes/build.json; and a second data folder elsewhere.
class DataDirLookup : public ::testing::Test {
  protected:
    // Makes the least that counts as a data folder and returns its full path. The scene A has no
    // file of its own, so the lookup rests on build.json and not on the scenes it lists.
    std::string make_data(const std::string& dir) {
        fs::create_directories(folder.path(dir) + "/scenes");
        folder.write(dir + "/scenes/build.json", R"({"scenes": ["A"]})");
        return folder.path(dir);
    }
    // The data path is relative to the program's folder: prefix/bin with ../share/vexo leads to
    // prefix/share/vexo. No data is created here, and from_environment stays unset until a test
    // fills it in.
    DataDirPlaces places() {
        fs::create_directories(folder.path("prefix/bin"));
        DataDirPlaces p;
        p.program = folder.write("prefix/bin/vexo", "");
        p.program_to_data = "../share/vexo";
        p.installed = folder.path("configured/share/vexo");
        return p;
    }
    TempDir folder;
};

TEST_F(DataDirLookup, TriesTheEnvironmentThenBesideTheProgramThenTheInstallPrefix) {
    const struct {
        const char* name;
        bool beside_program;
        bool at_prefix;
        bool environment;  // VEXO_DATA_DIR set to a data folder of its own
        const char* expected;
    } cases[] = {
        {"beside the program", true, true, false, "prefix/share/vexo"},
        {"at the configured prefix", false, true, false, "configured/share/vexo"},
        {"the environment first", true, true, true, "own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch folder, so data made for an earlier row would otherwise be
        // found by a later one. This has to come before places(), which creates prefix/bin and the
        // program file anew.
        fs::remove_all(folder.path("prefix"));
        fs::remove_all(folder.path("configured"));
        DataDirPlaces p = places();
        if (c.beside_program)
            make_data("prefix/share/vexo");
        if (c.at_prefix)
            make_data("configured/share/vexo");
        if (c.environment)
            p.from_environment = make_data("own");
        const DataDir found = find_data_dir(p);
        EXPECT_EQ(found.error, "");
        EXPECT_EQ(found.path, folder.path(c.expected));
    }
}

TEST_F(DataDirLookup, NoDataIsOneLineNamingThePlacesAndTheFix) {
    DataDirPlaces p = places();
    const DataDir none = find_data_dir(p);
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.error.find('\n'), std::string::npos) << none.error;
    // The message must name both places searched, the file looked for and the two ways to point
    // the program elsewhere.
    for (const std::string& part :
         {folder.path("prefix/share/vexo"), folder.path("configured/share/vexo"),
          std::string("scenes/build.json"), std::string("VEXO_DATA_DIR"),
          std::string("--scenes and --settings")})
        EXPECT_NE(none.error.find(part), std::string::npos) << part << ": " << none.error;

    // A VEXO_DATA_DIR that is wrong is told as such, not passed over for another place.
    make_data("prefix/share/vexo");
    p.from_environment = folder.path("typo");
    const DataDir wrong = find_data_dir(p);
    EXPECT_EQ(wrong.path, "");
    EXPECT_NE(wrong.error.find("VEXO_DATA_DIR=" + folder.path("typo")), std::string::npos)
        << wrong.error;
}

TEST(DataDirPaths, OnlyWhatTheCommandLineLeftOutComesFromTheDataFolder) {
    std::string scenes = "my/scenes";
    // An optional, because an empty text is a choice of its own here; only nullopt means that the
    // option was left out. For scenes, the empty string has that meaning.
    std::optional<std::string> settings = "";
    EXPECT_EQ(fill_in_data_paths(scenes, settings), "");
    EXPECT_EQ(scenes, "my/scenes");
    EXPECT_EQ(settings, "") << "an empty settings path means no settings file";

    // The test program sits in the build tree, which mirrors the installed layout.
    scenes.clear();
    settings.reset();
    ASSERT_EQ(fill_in_data_paths(scenes, settings), "");
    EXPECT_TRUE(fs::exists(fs::path(scenes) / "build.json")) << scenes;
    // Asserted, not just expected, since the next line dereferences it.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(fs::exists(*settings)) << *settings;

    std::string error;
    // Both functions must settle on the same data folder, so the single path equals the one filled
    // in above.
    EXPECT_EQ(data_path("scenes", error), scenes);
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace vexo::testing
