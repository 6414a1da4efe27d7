/*
 * Creates hosts from varied options and checks both outcomes: a running engine with its settings,
 * save and log in place, or a null host with an error text. The tests change the fixture's options
 * and then call its create(), which also checks that a host and an error never come together.
 * Files live in a temporary directory, and what a host wrote is read back after it is destroyed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/host.h"
#include "app_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testing {
namespace {

// The defaults point at the small test scenes and keep the log off stdout; a test sets just the
// options it is about. Options and error last for the whole test, so a second create() sees what
// the first one left.
class HostSetup : public ::testing::Test {
  protected:
    HostSetup() {
        options.scenes_dir = "tests/scenarios/scenes";
        options.settings_path = "";
        options.log_to_stdout = false;
    }
    std::unique_ptr<Host> create() {
        auto host = Host::create(options, error);
        // Holds in both directions: a null host must explain itself, and a working host must leave
        // no error text.
        EXPECT_EQ(host == nullptr, !error.empty()) << error;
        return host;
    }
    TempDir dir;
    HostOptions options;
    std::string error;
};

TEST_F(HostSetup, SetsUpAnEngineForTheRun) {
    options.settings_path =
        dir.write("settings.json", R"({"store_page": "https://x", "store_build": false})");
    options.seed = 42;
    options.keep_log_in_memory = true;
    auto host = create();
    ASSERT_TRUE(host);
    Engine& engine = host->engine();
    EXPECT_EQ(engine.settings().get("store_page"), "https://x");
    EXPECT_TRUE(engine.settings().has("store_build"));
    // The fallback is true, so getting false proves the value came from the file and not from the
    // default.
    EXPECT_FALSE(engine.settings().get_bool("store_build", true));
    EXPECT_EQ(engine.random().seed(), 42u);
    // The order counts, since a scene's place in this list is its build index.
    EXPECT_EQ(engine.scenes().build_list(), (std::vector<std::string>{"Lab", "Menu", "Annex"}));
    EXPECT_NE(TypeRegistry::global().find("Button"), nullptr);
    EXPECT_NE(TypeRegistry::global().find("AudioSource"), nullptr);
    engine.log().log("hello");
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(engine.log().lines()[0].text, "hello");
}

TEST_F(HostSetup, OpensTheSaveAndWritesTheLogFile) {
    options.save_path = dir.path("save.db");
    options.log_path = dir.path("run.log");
    {
        // The host lives only in this block. Its destruction ends its use of the log and the save
        // before the checks below open both files again.
        auto host = create();
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->engine().store().persistent());
        host->engine().store().set_int("coins", 3);
        host->engine().log().log("to the file");
        EXPECT_TRUE(host->engine().log().lines().empty()) << "memory only when asked";
    }
    EXPECT_EQ(TempDir::read(options.log_path), "to the file\n");
    EXPECT_EQ(KeyValueStore::open(options.save_path, [](const std::string&) {})->get_int("coins"),
              3);
}

TEST_F(HostSetup, TellsTheSavesLaterTroubleAsItHappens) {
    options.save_path = dir.path("save.db");
    auto host = create();
    ASSERT_TRUE(host);
    // Another connection's write lock makes the next write fail, even for root.
    sqlite3* locker = nullptr;
    // SQLite lets one connection write at a time, so this exclusive transaction blocks the host's
    // own connection to the same file.
    ASSERT_EQ(sqlite3_open(options.save_path.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    // The complaint has to appear during this call, not when the host is closed, so stderr is
    // captured around it alone.
    host->engine().store().set_int("coins", 5);
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Closing the connection rolls back its open transaction, which frees the lock before the host
    // is destroyed at the end of the test.
    sqlite3_close(locker);
    EXPECT_NE(told.find("vexo: save: could not store \"coins\" in " + options.save_path),
              std::string::npos)
        << told;
}

TEST_F(HostSetup, RefusesASaveItCannotKeep) {
    std::filesystem::create_directories(dir.path("folder"));
    options.save_path = dir.path("folder");
    EXPECT_FALSE(create());
    EXPECT_NE(error.find("is a folder, not a save file"), std::string::npos) << error;
    options.save_path = dir.path("gone/save.db");
    EXPECT_FALSE(create());
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    // The missing parent folder must not be created as a side effect of the refusal.
    EXPECT_FALSE(std::filesystem::exists(dir.path("gone")));
}

TEST_F(HostSetup, RefusesBadFilesNamingTheFileAndTheFault) {
    struct Case {
        const char* name;
        const char* settings;  // null: no settings file at all
        const char* error;     // after the file's path
    };
    const Case cases[] = {
        {"missing settings", nullptr, ""},
        {"not JSON", "{\"a\": ", ""},
        {"not an object", "[\"a\"]", ": /: expected an object of settings"},
        {"a number", "{\"volume\": 3}",
         ": /volume: expected a text or true/false, found integer 3"},
        {"a nested object", "{\"ads\": {\"on\": true}}", ": /ads: expected a text or true/false"},
    };
    // One save path serves all the cases, so a single check after the loop covers every refusal.
    options.save_path = dir.path("save.db");
    for (const Case& c : cases) {
        options.settings_path = dir.path(std::string(c.name) + ".json");
        // With null nothing is written, so the path names a file that does not exist.
        if (c.settings)
            dir.write(std::string(c.name) + ".json", c.settings);
        EXPECT_FALSE(create()) << c.name;
        EXPECT_TRUE(error.starts_with(options.settings_path + c.error)) << c.name << ": " << error;
    }
    EXPECT_FALSE(std::filesystem::exists(options.save_path)) << "a refused run leaves no save";

    // The options carry over, so the settings fault is taken away first; otherwise it could hide
    // the one in the scenes folder. The scenes folder is put back below for the same reason.
    options.settings_path = "";
    options.scenes_dir = dir.path("empty");
    EXPECT_FALSE(create());
    EXPECT_NE(error.find("build.json"), std::string::npos) << error;

    options.scenes_dir = "tests/scenarios/scenes";
    options.log_path = dir.path("no/such/dir/run.log");
    EXPECT_FALSE(create());
    EXPECT_EQ(error, options.log_path + ": cannot open the log file for writing");
}

}  // namespace
}  // namespace vexo::testing
