/*
 * Assembles scene folders as JSON text in a temporary directory and checks the level and mode
 * counts that read_game_extent takes from them. The same reader then runs on the real scenes
 * folder and on input it cannot read. build.json names the scenes, and each one is read from a
 * file of that name. Faults come back through the string argument, so a good read has to leave it
 * empty.
 */
#include "app/game_extent.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace vexo::testing {
namespace {

TEST(GameExtent, CountsTheLevelAndModeScreensOfTheScenes) {
    struct Case {
        const char* name;
        const char* menu;      // Menu.json
        const char* gameplay;  // Play.json
        GameExtent expected;
    };
    // Writes one component whose list field holds n numbered references, with a comma before each
    // one but the first; n = 2 gives e0 and e1.
    const auto entries = [](const char* type, const char* field, int n) {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += std::string(i ? "," : "") + "{\"ref\": \"e" + std::to_string(i) + "\"}";
        return std::string(R"({"type": ")") + type + R"(", "fields": {")" + field + "\": [" + list +
               "]}}";
    };
    const std::string level_screen = entries("myLevel", "levels", 5);
    const std::string mode_screen = entries("Mode_Sel", "Modes", 3);
    // Five level entries against two required scores: the second case expects the smaller number,
    // 2, while the modes stay at 3.
    const std::string scores = R"({"type": "Game_Manager", "fields": {"RequireScore": [1, 2]}})";
    // Screens are found below other objects too.
    const std::string menu = R"({"objects": [{"children": [{"components": [)" + level_screen + "," +
                             mode_screen + "]}]}]}";
    const std::string play = R"({"objects": [{"components": [)" + scores + "]}]}";
    const Case cases[] = {
        {"both screens", menu.c_str(), "{}", {5, 3}},
        {"levels capped by the required scores", menu.c_str(), play.c_str(), {2, 3}},
        {"no screens", "{}", "{}", {0, 0}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("build.json", R"({"scenes": ["Menu", "Play"]})");
        dir.write("Menu.json", c.menu);
        dir.write("Play.json", c.gameplay);
        std::string error;
        const GameExtent extent = read_game_extent(dir.path(""), error);
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(extent.levels, c.expected.levels) << c.name;
        EXPECT_EQ(extent.modes, c.expected.modes) << c.name;
    }
}

TEST(GameExtent, TheGamesScenesOfferTwentyLevelsInFourModes) {
    std::string error;
    const GameExtent extent = read_game_extent("scenes", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(extent.levels, 20);
    EXPECT_EQ(extent.modes, 4);
}

TEST(GameExtent, AFileThatCannotBeReadIsNamed) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["Menu"]})");
    dir.write("Menu.json", "{");
    std::string error;
    // The returned extent is ignored here. The same error string serves both calls, so the second
    // check also shows that the later fault gets into a string that was not empty.
    read_game_extent(dir.path(""), error);
    EXPECT_NE(error.find("Menu.json: /: malformed JSON"), std::string::npos) << error;
    read_game_extent(dir.path("none"), error);
    EXPECT_NE(error.find("build.json: the file does not exist"), std::string::npos) << error;
}

}  // namespace
}  // namespace vexo::testing
