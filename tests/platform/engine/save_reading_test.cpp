/*
 * Checks that a save can be examined without disturbing it, and that a save path is judged before
 * a game depends on it. The tests lay out files in a folder of their own, call the reader or the
 * path check, and then compare the folder's names, and for reads often the file's bytes, with what
 * was there before. That snapshot has to be taken after the setup and before the call. The fixture
 * makes the folder before each test and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using Status = SaveContents::Status;

// Each test gets its own folder, and can tell what is in it.
class SaveReading : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id together keep tests, and runs of the program at the same
        // time, out of each other's folders.
        dir_ = fs::temp_directory_path() /
               (std::string("vexo-reading-") + info->name() + "-" + std::to_string(::getpid()));
        // A run that was killed may have left a folder under the same name, as process ids come
        // round again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, a failed clean-up is ignored instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // A set makes two listings comparable whatever order the directory is walked in. Only names at
    // the top level are seen, which is where a log or lock file beside a save would appear.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A file that cannot be opened gives an empty string, not an error.
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // when the function returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    void write_save(const std::string& path) {
        // The store is destroyed on return, so no game has the save open when the test reads it.
        auto store = KeyValueStore::open(path, nullptr);
        store->set_int("coins", 7);
        store->set_string("name", "ann");
    }

    fs::path dir_;
};

TEST_F(SaveReading, ReadsASaveAndLeavesTheFolderAsItWas) {
    const std::string path = file("save.db");
    write_save(path);
    const std::set<std::string> before = listing();
    const std::string original = bytes(path);
    const SaveContents contents = KeyValueStore::read_only(path);
    ASSERT_EQ(contents.status, Status::Read) << contents.reason;
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].key, "coins");
    EXPECT_EQ(std::get<int32_t>(contents.entries[0].value), 7);
    EXPECT_EQ(std::get<std::string>(contents.entries[1].value), "ann");
    EXPECT_EQ(listing(), before) << "no lock or log file is left behind";
    // Comparing to a bool keeps the database's raw bytes out of a failure message.
    EXPECT_TRUE(bytes(path) == original);
}

TEST_F(SaveReading, ReadsWritesStillInTheLogOfARunningGame) {
    const std::string path = file("save.db");
    auto game = KeyValueStore::open(path, nullptr);
    game->set_int("coins", 1);
    // The flush moves 1 into the main file, so a reader that skipped the log would find 1 and fail
    // the check for 2.
    game->flush();
    game->set_int("coins", 2);  // in the write-ahead log only
    // Without a log file the test would no longer cover what it is for, so it stops here.
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const SaveContents contents = KeyValueStore::read_only(path);
    ASSERT_EQ(contents.status, Status::Read) << contents.reason;
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(contents.entries[0].value), 2);
    game->set_int("coins", 3);
    EXPECT_EQ(game->get_int("coins"), 3) << "the game goes on writing";
}

TEST_F(SaveReading, WhatIsNoSaveIsToldAndLeftAlone) {
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain pointer; they can still call write
        // because it is static.
        void (*make)(const std::string& path);
        Status status;
        const char* reason;  // part of it
    } cases[] = {
        {"nothing there", [](const std::string&) {}, Status::NoSave, ""},
        {"an empty file", [](const std::string& p) { write(p, ""); }, Status::NoSave, "nothing"},
        {"one byte", [](const std::string& p) { write(p, "g"); }, Status::NotASave, "1 byte"},
        {"garbage", [](const std::string& p) { write(p, std::string(4096, 'g')); },
         Status::NotASave, "not a database"},
        {"another program's database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // This makes a well-formed SQLite database, so the refusal has to come from what is
             // in it and not from its format.
             sqlite3_exec(db, "CREATE TABLE players (name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         Status::NotASave, "not a Vexo save"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, Status::CannotRead,
         "folder"},
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, Status::CannotRead,
         "not a regular file"},
    };
    // Files of earlier cases stay in the folder, so each case has its own name and takes its own
    // listing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(std::string(c.name) + ".db");
        c.make(path);
        const std::set<std::string> before = listing();
        // Only regular files are read here: opening the pipe for reading would block until
        // something opened it for writing.
        const std::string original = fs::is_regular_file(path) ? bytes(path) : "";
        const SaveContents contents = KeyValueStore::read_only(path);
        EXPECT_EQ(contents.status, c.status);
        EXPECT_NE(contents.reason.find(c.reason), std::string::npos) << contents.reason;
        EXPECT_TRUE(contents.entries.empty());
        EXPECT_EQ(listing(), before) << "nothing made, nothing moved aside";
        if (fs::is_regular_file(path)) {
            EXPECT_TRUE(bytes(path) == original);
        }
    }
}

TEST_F(SaveReading, TheDefaultPlaceIsFoundWithoutMakingItsFolder) {
    const std::string xdg = file("xdg");
    // The lookup stands in for the environment, so the result does not depend on the machine's own
    // variables. The pointer it returns stays valid because xdg outlives the call.
    const std::string path = default_save_location([&](const char* name) -> const char* {
        return std::string(name) == "XDG_DATA_HOME" ? xdg.c_str() : nullptr;
    });
    EXPECT_EQ(path, xdg + "/vexo/save.db");
    EXPECT_FALSE(fs::exists(xdg));
}

TEST_F(SaveReading, ASavePathIsCheckedBeforeTheGameRelies) {
    // The cases below rely on these three; "gone" and "new.db" are deliberately not made.
    write_save(file("save.db"));
    write(file("plain"), "x");
    fs::create_directory(file("folder"));
    const struct {
        const char* name;
        std::string path;
        SaveFault fault;
        // For NoFolder this is the parent that cannot serve as a folder, whether it is missing
        // ("gone") or a file ("plain").
        std::string detail;
    } cases[] = {
        {"in memory", ":memory:", SaveFault::None, ""},
        {"a save", file("save.db"), SaveFault::None, ""},
        {"a new file", file("new.db"), SaveFault::None, ""},
        {"a folder", file("folder"), SaveFault::IsFolder, ""},
        {"in a missing folder", file("gone/save.db"), SaveFault::NoFolder, file("gone")},
        {"below a file", file("plain/save.db"), SaveFault::NoFolder, file("plain")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> before = listing();
        const SaveCheck check = check_save_path(c.path);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.detail, c.detail);
        EXPECT_EQ(listing(), before) << "the test file is gone again";
    }
}

TEST_F(SaveReading, APlaceNobodyMayWriteIsNotWritable) {
    // Even root may not make files in sysfs, which file modes alone would not show.
    const std::string path = "/sys/vexo-save-test.db";
    if (!fs::is_directory("/sys"))
        GTEST_SKIP() << "no /sys here to stand for a folder nobody may write";
    // The parent folder exists, so the answer has to come from the failed attempt to write and not
    // from a missing folder.
    const SaveCheck check = check_save_path(path);
    EXPECT_EQ(check.fault, SaveFault::NotWritable);
    // The wording is left open; the check only has to give some reason.
    EXPECT_NE(check.detail, "");
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace vexo
