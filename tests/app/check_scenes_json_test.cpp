/*
 * Gives scene_report_json a folder, the files checked and a flat list of fault lines, and checks
 * the JSON that groups each fault under its file.
 */
#include <gtest/gtest.h>

#include "app/check_scenes_command.h"

namespace vexo::testing {
namespace {

TEST(CheckScenesJson, ListsEveryFileWithItsFaultsByPlaceAndReason) {
    const std::vector<std::string> files = {"s/build.json", "s/Menu.json", "s/Play.json"};
    // A fault reads "file: /path: reason" or, without a place inside the file, "file: reason". The
    // reason may hold colons of its own, as the last one does.
    const std::vector<std::string> faults = {
        "s/Menu.json: /objects/0/name: expected a text, found integer 3",
        "s/Menu.json: the file does not exist",
        "s: cannot list the directory: denied",
    };
    const auto report = scene_report_json("s", files, faults);
    EXPECT_EQ(report["folder"], "s");
    EXPECT_EQ(report["ok"], false);
    const auto& entries = report["files"];
    // Three files in their given order, then one entry added for "s", which is not among them.
    ASSERT_EQ(entries.size(), 4u) << report.dump(2);
    // Compared whole, so an entry without faults must not carry a "faults" key.
    EXPECT_EQ(entries[0], (nlohmann::ordered_json{{"file", "s/build.json"}, {"ok", true}}));
    EXPECT_EQ(entries[1]["ok"], false);
    EXPECT_EQ(entries[1]["faults"][0],
              (nlohmann::ordered_json{{"file", "s/Menu.json"},
                                      {"path", "/objects/0/name"},
                                      {"reason", "expected a text, found integer 3"}}));
    EXPECT_EQ(entries[1]["faults"][1]["path"], nullptr) << "a fault of the whole file";
    EXPECT_EQ(entries[1]["faults"][1]["reason"], "the file does not exist");
    EXPECT_EQ(entries[2]["ok"], true);
    EXPECT_EQ(entries[3]["file"], "s") << "a fault of no file checked gets its own entry";
    EXPECT_EQ(entries[3]["faults"][0]["reason"], "cannot list the directory: denied");

    EXPECT_EQ(scene_report_json("s", files, {})["ok"], true);
}

}  // namespace
}  // namespace vexo::testing
