/*
 * Tests a key-value save store backed by SQLite, from its in-memory behaviour to what is left on
 * disk after a clean close, a killed process, a damaged file or a failed write. The fixtures build
 * on one another: the base gives a private directory and collects the store's reports, and the
 * derived ones add a save path or a second connection that holds a lock. Most disk tests write in
 * an inner scope so that the store closes, then open the same path again and compare. Reports
 * matter as much as values, so tests also count them and look for telling fragments.
 */
#include "platform/engine/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/save_path.h"

namespace vexo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Binary mode keeps the bytes exact for the byte-for-byte comparisons. A file that cannot be
// opened reads as an empty string, so callers check for existence where that matters.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". An empty part would match at each position.
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A plain SQLite connection, for the files and locks the store has to cope with.
class RawDatabase {
  public:
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing also rolls back a transaction left open, which is how a lock taken through this
    // connection is released.
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        // SQLite allocates the message on failure and the caller must free it with sqlite3_free,
        // which accepts the null left by a success.
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error != nullptr ? error : "");
        sqlite3_free(error);
    }

  private:
    sqlite3* db_ = nullptr;
};

// Each test gets its own directory, since ctest runs the tests in parallel.
class SaveDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = fs::temp_directory_path() /
               fmt::format("vexo-save-test-{}-{:08x}{:08x}", ::getpid(), random(), random());
        // create_directory returns false when the directory already exists, so a name collision
        // stops the test instead of sharing files with another one.
        ASSERT_TRUE(fs::create_directory(dir_));
    }
    void TearDown() override {
        // The overload taking an error code does not throw on a filesystem error, so a failed
        // cleanup cannot fail a test that passed.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // The callback captures the fixture, so the store must not outlive the test. Reports from
    // successive stores pile up in one list unless a test clears it.
    std::unique_ptr<KeyValueStore> open(const std::string& path) {
        return KeyValueStore::open(path,
                                   [this](const std::string& line) { reports_.push_back(line); });
    }

    fs::path dir_;
    std::vector<std::string> reports_;
};

// ---------------------------------------------------------------------------------------
// Behaviour that must not depend on whether the store has a file behind it.

class StoreBehaviourTest : public SaveDirTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The parameter is true for a file and false for SQLite's in-memory name, so it doubles as the
    // expected value of persistent().
    std::string store_path() { return GetParam() ? file("save.db") : ":memory:"; }
};

TEST_P(StoreBehaviourTest, MissingKeysGiveTheDefaults) {
    auto store = open(store_path());
    EXPECT_EQ(store->persistent(), GetParam());
    EXPECT_EQ(store->get_int("missing"), 0);
    // A default other than 0 shows that the caller's value comes back, not a fixed zero.
    EXPECT_EQ(store->get_int("missing", -42), -42);
    EXPECT_EQ(store->get_string("missing"), "");
    EXPECT_FALSE(store->has_key("missing"));
    EXPECT_TRUE(store->entries().empty());
    store->remove("missing");  // removing nothing is fine
    EXPECT_TRUE(reports_.empty());
}

TEST_P(StoreBehaviourTest, AKeyHoldsOneTypeAtATime) {
    auto store = open(store_path());
    store->set_int("slot", 7);
    store->set_string("slot", "seven");
    EXPECT_EQ(store->get_string("slot"), "seven");
    // The -1 default tells a type mismatch apart from a stored number; the old 7 must be gone as
    // well.
    EXPECT_EQ(store->get_int("slot", -1), -1) << "text must not read as an int";

    store->set_int("slot", 8);
    EXPECT_EQ(store->get_int("slot", -1), 8);
    EXPECT_EQ(store->get_string("slot"), "") << "an int must not read as text";
    EXPECT_EQ(store->entries().size(), 1u);

    // A numeric-looking text is still text.
    store->set_string("digits", "123");
    EXPECT_EQ(store->get_int("digits", -1), -1);
}

TEST_P(StoreBehaviourTest, EntriesAreSortedByKeyBytes) {
    auto store = open(store_path());
    // Bytes compare as unsigned and without regard to locale: "B" (0x42) comes before "a" (0x61),
    // and the lead byte 0xC3 comes after "b" (0x62). The empty key is valid and sorts first.
    for (const char* key : {"b", "\xC3\xA4", "aa", "B", "a", ""}) {
        store->set_int(key, 1);
    }
    // Changing the type of an existing key must neither add an entry nor move it: "a" stays at
    // index 2, after "" and "B".
    store->set_string("a", "text");
    std::vector<std::string> keys;
    for (const StoredValue& entry : store->entries()) {
        keys.push_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "aa", "b", "\xC3\xA4"}));
    EXPECT_EQ(store->entries()[2].value, (std::variant<int32_t, std::string>{"text"}));
}

TEST_P(StoreBehaviourTest, ResetRemovesEverything) {
    auto store = open(store_path());
    store->set_int("a", 1);
    store->set_string("b", "two");
    store->reset();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->has_key("a"));
    store->set_int("a", 3);  // still usable afterwards
    EXPECT_EQ(store->get_int("a"), 3);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StoreBehaviourTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---------------------------------------------------------------------------------------
// What reaches the disk.

class PersistenceTest : public SaveDirTest {
  protected:
    void SetUp() override {
        // The base must run first, because file() builds on the directory it creates.
        SaveDirTest::SetUp();
        path_ = file("save.db");
    }
    std::unique_ptr<KeyValueStore> reopen() { return open(path_); }

    std::string path_;
};

TEST_F(PersistenceTest, ValuesRoundTripExactly) {
    using V = std::variant<int32_t, std::string>;
    // Keys must be unique here, since the check compares the number of entries with the size of
    // this list.
    const std::vector<StoredValue> cases = {
        {"min", V{INT32_MIN}},
        {"max", V{INT32_MAX}},
        {"zero", V{0}},
        {"minus one", V{-1}},
        {"empty text", V{std::string()}},
        {"quotes", V{std::string("it's a \"test\" `x`")}},
        {"utf8", V{std::string("Gr\xC3\xBC\xC3\x9F"
                               "e \xF0\x9F\x8E\xAE \xE6\x97\xA5\xE6\x9C\xAC")}},
        {"newlines", V{std::string("line 1\nline 2\r\n\ttab")}},
        {"long", V{std::string(200000, 'x')}},
        {"sql in value", V{std::string("'); DELETE FROM save_values; --")}},
        {"", V{std::string("empty key")}},
        {"key with spaces and 'quotes'", V{5}},
        {"\"double\"", V{6}},
        {"'); DROP TABLE save_values; --", V{7}},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", V{8}},
    };
    // Runs once on the store that did the writing and once on a reopened one, so a failure shows
    // whether a value was lost in memory or on the way to disk.
    auto check = [&](const KeyValueStore& store, const char* when) {
        for (const StoredValue& entry : cases) {
            SCOPED_TRACE(fmt::format("{} key {:?}", when, entry.key));
            ASSERT_TRUE(store.has_key(entry.key));
            if (const auto* number = std::get_if<int32_t>(&entry.value)) {
                // None of the cases stores 12345, so getting it back can only mean that the
                // default was used.
                EXPECT_EQ(store.get_int(entry.key, 12345), *number);
            } else {
                EXPECT_EQ(store.get_string(entry.key), std::get<std::string>(entry.value));
                EXPECT_EQ(store.get_int(entry.key, 12345), 12345);
            }
        }
        EXPECT_EQ(store.entries().size(), cases.size());
    };

    {
        auto store = reopen();
        ASSERT_TRUE(store->persistent());
        for (const StoredValue& entry : cases) {
            if (const auto* number = std::get_if<int32_t>(&entry.value)) {
                store->set_int(entry.key, *number);
            } else {
                store->set_string(entry.key, std::get<std::string>(entry.value));
            }
        }
        // A default-constructed view has no data pointer, which SQLite would take as NULL.
        store->set_string(std::string_view(), std::string_view());
        store->set_string("", "empty key");
        check(*store, "in memory");
    }
    check(*reopen(), "after reopening");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(PersistenceTest, TypeChangesSurviveReopening) {
    {
        // Both directions are covered, because a write that left the old type's value in the row
        // would bring it back on reopening.
        auto store = reopen();
        store->set_string("to int", "text");
        store->set_int("to int", 3);
        store->set_int("to text", 4);
        store->set_string("to text", "four");
    }
    auto store = reopen();
    EXPECT_EQ(store->get_int("to int", -1), 3);
    EXPECT_EQ(store->get_string("to int"), "");
    EXPECT_EQ(store->get_string("to text"), "four");
    EXPECT_EQ(store->get_int("to text", -1), -1);
}

TEST_F(PersistenceTest, RemoveAndResetSurviveReopening) {
    {
        // Each scope closes its store before the next one opens, so values can pass between them
        // only through the file.
        auto store = reopen();
        store->set_int("a", 1);
        store->set_string("b", "2");
        store->set_int("c", 3);
        store->remove("b");
    }
    {
        auto store = reopen();
        EXPECT_EQ(store->get_int("a"), 1);
        EXPECT_FALSE(store->has_key("b"));
        EXPECT_EQ(store->get_int("c"), 3);
        store->reset();
    }
    {
        auto store = reopen();
        EXPECT_TRUE(store->entries().empty());
        store->set_int("after reset", 9);
    }
    EXPECT_EQ(reopen()->get_int("after reset"), 9);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(PersistenceTest, FlushEmptiesTheLog) {
    auto store = reopen();
    store->set_string("progress", std::string(10000, 'p'));
    // This has to hold before the flush, otherwise the zero size checked afterwards would prove
    // nothing.
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0u) << "writes should go through the WAL";
    store->flush();
    EXPECT_EQ(fs::file_size(path_ + "-wal"), 0u);
    // The first store is still open here, so the value is read through a second connection and not
    // from the writer's memory.
    EXPECT_EQ(reopen()->get_string("progress"), std::string(10000, 'p'));
}

TEST_F(PersistenceTest, AZeroByteFileIsANewSave) {
    write_file(path_, "");
    {
        auto store = reopen();
        EXPECT_TRUE(store->persistent());
        store->set_int("a", 1);
    }
    EXPECT_EQ(reopen()->get_int("a"), 1);
    EXPECT_TRUE(reports_.empty());
    // An empty file holds nothing worth keeping, so it is filled in place and not set aside as
    // damage.
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// The child is killed the instant its last write returns: no flush, no destructor, no
// atexit. Whatever the parent finds must have been on disk already.
TEST_F(PersistenceTest, WritesSurviveTheProcessBeingKilled) {
    constexpr int kWrites = 40;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child opens its own store after the fork, because an SQLite connection must not be
    // carried across one. Its early exits use _exit so that it does not run the parent's test code
    // or cleanup; the codes 3 and 4 tell the parent which step failed.
    if (child == 0) {
        auto store = KeyValueStore::open(path_, nullptr);
        if (!store->persistent()) {
            ::_exit(3);
        }
        store->set_int("doomed", 1);
        for (int i = 1; i <= kWrites; ++i) {
            store->set_int("counter", i);
            store->set_string("last", fmt::format("step {}", i));
        }
        // Being the last write, the removal shows that a deletion is as durable on return as a
        // set.
        store->remove("doomed");
        std::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Without this check, a child that stopped early would look like a store that lost data.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // A clean close would have folded the log into the database and removed it.
    EXPECT_TRUE(fs::exists(path_ + "-wal"));

    auto store = reopen();
    // The final values are 40 and "step 40"; a smaller number would mean that the last writes were
    // still unsaved when the process died.
    EXPECT_EQ(store->get_int("counter"), kWrites);
    EXPECT_EQ(store->get_string("last"), fmt::format("step {}", kWrites));
    EXPECT_FALSE(store->has_key("doomed"));
    EXPECT_TRUE(reports_.empty());
}

// ---------------------------------------------------------------------------------------
// Files that are not a usable save.

void remove_database(const std::string& path) {
    // The log and shared-memory files must go too, or SQLite could pair a leftover log with the
    // next database at this path. Removing a file that is not there is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path + suffix);
    }
}

// A real save spanning many pages, closed cleanly so everything is in the main file.
void write_real_save(const std::string& path) {
    remove_database(path);
    auto store = KeyValueStore::open(path, nullptr);
    // 300 entries of a 7-byte key and a 200-byte value make 62,100 bytes, about 15 pages of 4096,
    // which leaves room to damage the middle and keep the start intact.
    for (int i = 0; i < 300; ++i) {
        store->set_string(fmt::format("key {:03}", i), std::string(200, char('a' + i % 26)));
    }
}

// One way to ruin a save. The function leaves the damaged file at the given path and must work
// when a save from an earlier round is already there.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
    const char* reason;  // what the report must say was wrong
};

const DamageCase kDamageCases[] = {
    // SQLite alone takes a single byte for an empty file and would write over it.
    {"OneByte",
     [](const std::string& path) {
         remove_database(path);
         write_file(path, "x");
     },
     "1 byte long"},
    {"ShorterThanTheHeader",
     [](const std::string& path) {
         remove_database(path);
         // The explicit length of 16 keeps the zero byte that ends the signature. With 83 more
         // bytes the file is 99 long, one short of SQLite's 100-byte header, so a correct
         // signature alone must not be enough.
         write_file(path, std::string("SQLite format 3\0", 16) + std::string(83, '\0'));
     },
     "99 bytes long"},
    {"Garbage",
     [](const std::string& path) {
         remove_database(path);
         std::string bytes(4096, '\0');
         for (size_t i = 0; i < bytes.size(); ++i) {
             // Gives a repeatable pattern, 7, 138, 13 and so on after wrapping at 256, that does
             // not start with SQLite's signature.
             bytes[i] = char(i * 131 + 7);
         }
         write_file(path, bytes);
     },
     "not a database"},
    {"Truncated",
     [](const std::string& path) {
         write_real_save(path);
         // The header survives but the later pages are gone, so the file still looks like a
         // database from its start.
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     "malformed"},
    {"OverwrittenPages",
     [](const std::string& path) {
         write_real_save(path);
         std::string bytes = read_file(path);
         ASSERT_GT(bytes.size(), 8u * 4096);
         // Overwrites bytes 12288 to 20479, two whole 4096-byte blocks, while the header and the
         // file size stay right. Only a check that walks the pages can notice.
         std::fill(bytes.begin() + 3 * 4096, bytes.begin() + 5 * 4096, '\xA5');
         write_file(path, bytes);
     },
     "integrity check failed"},
    {"ForeignSchema",
     [](const std::string& path) {
         remove_database(path);
         RawDatabase db(path);
         db.exec("CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('ann')");
     },
     "not a Vexo save"},
    {"ForeignSchemaWithLiveLog",
     [](const std::string& path) {
         // Snapshot another program's WAL database while rows are still only in its log.
         remove_database(path);
         const std::string source = path + ".source";
         remove_database(source);
         // This connection must stay open until both files are copied: closing the last connection
         // would fold the log into the database and delete it.
         RawDatabase db(source);
         db.exec(
             "PRAGMA journal_mode = WAL; CREATE TABLE players (name TEXT);"
             "PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO players VALUES ('ann')");
         // Proves that the inserted row is in the log; the checkpoint emptied it just before,
         // after the table had been created.
         ASSERT_GT(fs::file_size(source + "-wal"), 0u);
         fs::copy_file(source, path);
         fs::copy_file(source + "-wal", path + "-wal");
     },
     "not a Vexo save"},
    {"NewerSaveFormat",
     [](const std::string& path) {
         write_real_save(path);
         // The temporary connection closes at the end of the statement, so the new version number
         // is in the main file before the store opens it.
         RawDatabase(path).exec("PRAGMA user_version = 99");
     },
     "version 99"},
    {"EntryBreakingTheTableRules",
     [](const std::string& path) {
         write_real_save(path);
         // Sneaks past the table's checks the way a foreign tool could.
         RawDatabase db(path);
         // The row fills both value columns at once, which the table's rules forbid. The setting
         // lasts only for this connection, so the stored rules still apply when the store checks
         // the file.
         db.exec(
             "PRAGMA ignore_check_constraints = ON;"
             "INSERT INTO save_values VALUES ('both', 1, 'one')");
     },
     "CHECK constraint failed"},
    {"KeyThatIsNotText",
     [](const std::string& path) {
         write_real_save(path);
         // A blob literal is not converted by a text column, so the key keeps its blob type and
         // the row still meets the number-or-text rule.
         RawDatabase(path).exec("INSERT INTO save_values VALUES (x'6b6579', 1, NULL)");
     },
     "key is not text"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedSaveTest : public SaveDirTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideAndANewSaveStarts) {
    const std::string path = file("save.db");
    // The second round damages the path again while the first copy exists, so it must be moved to
    // .corrupt-2 and leave .corrupt-1 alone.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        GetParam().damage(path);
        // Taken before the store opens the path, since opening moves the file away and starts a
        // new one there.
        const std::string original = read_file(path);
        const bool had_log = fs::exists(path + "-wal");
        const std::string original_log = had_log ? read_file(path + "-wal") : "";
        const std::string aside = fmt::format("{}.corrupt-{}", path, round);
        reports_.clear();
        {
            auto store = open(path);
            ASSERT_EQ(reports_.size(), 1u);
            EXPECT_THAT(reports_[0], HasSubstr(aside));
            // The copy's name begins with the save's path, so naming the copy alone counts once; a
            // second match means that the save is named by itself too.
            EXPECT_GE(count_of(reports_[0], path), 2u) << "names the save and the copy";
            EXPECT_THAT(reports_[0], HasSubstr(GetParam().reason));
            // A report must fit on one line, even when SQLite's own message or the integrity check
            // gives several.
            EXPECT_EQ(reports_[0].find('\n'), std::string::npos) << reports_[0];

            ASSERT_TRUE(fs::exists(aside));
            EXPECT_TRUE(read_file(aside) == original) << "the copy must be byte-identical";
            if (had_log) {
                // Its log goes along, unapplied: without it the copy would lose data.
                ASSERT_TRUE(fs::exists(aside + "-wal"));
                EXPECT_TRUE(read_file(aside + "-wal") == original_log);
            }
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->entries().empty());
            store->set_int("after recovery", round);
        }
        // Drops the recovery report, so that the next check shows the new save opening without
        // complaint.
        reports_.clear();
        auto store = open(path);
        EXPECT_TRUE(reports_.empty());
        EXPECT_EQ(store->get_int("after recovery"), round);
    }
    EXPECT_TRUE(fs::exists(path + ".corrupt-1")) << "an earlier copy is never replaced";
    EXPECT_FALSE(fs::exists(path + ".corrupt-3"));
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSaveTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDirTest, MovingAsideSkipsNamesInUse) {
    const std::string path = file("save.db");
    write_file(path, std::string(2048, 'g'));
    write_file(path + ".corrupt-1", "older copy");
    // Only the log name is taken for number 2, yet the number must be skipped whole: a log moved
    // there later would overwrite this one. Number 1 is taken by a main file, so 3 is the first
    // free choice.
    write_file(path + ".corrupt-2-wal", "older log");
    auto store = open(path);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(path + ".corrupt-3"));
    EXPECT_EQ(read_file(path + ".corrupt-1"), "older copy");
    EXPECT_EQ(read_file(path + ".corrupt-3"), std::string(2048, 'g'));
}

// Sets up an obstacle inside the test's directory and returns the save path that it blocks.
struct UnusablePathCase {
    const char* name;
    std::string (*make)(const fs::path& dir);
};

const UnusablePathCase kUnusablePaths[] = {
    {"ParentIsAFile",
     [](const fs::path& dir) {
         write_file((dir / "plain").string(), "x");
         return (dir / "plain" / "save.db").string();
     }},
    {"PathIsADirectory",
     [](const fs::path& dir) {
         fs::create_directory(dir / "save.db");
         return (dir / "save.db").string();
     }},
};

void PrintTo(const UnusablePathCase& unusable, std::ostream* out) {
    *out << unusable.name;
}

class UnusablePathTest : public SaveDirTest,
                         public ::testing::WithParamInterface<UnusablePathCase> {};

// Nothing there is a broken save, so nothing may be moved; the game still runs.
TEST_P(UnusablePathTest, FallsBackToMemory) {
    const std::string path = GetParam().make(dir_);
    auto store = open(path);
    EXPECT_FALSE(store->persistent());
    // The store keeps the path it was asked for, even though its data lives in memory.
    EXPECT_EQ(store->path(), path);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(path));
    EXPECT_THAT(reports_[0], HasSubstr("memory only"));

    store->set_int("coins", 3);
    // Flushing without a file must be harmless: it neither drops the value nor adds a second
    // report.
    store->flush();
    EXPECT_EQ(store->get_int("coins"), 3);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnusablePathTest, ::testing::ValuesIn(kUnusablePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Writes that fail. Another connection's write lock makes the store's writes fail at
// once, even when the tests run as root.

class WriteFailureTest : public PersistenceTest {
  protected:
    // Takes the write lock on a separate connection and holds it in an open transaction. The save
    // must already exist with its tables, so tests open the store first.
    void lock() {
        locker_ = std::make_unique<RawDatabase>(path_);
        locker_->exec("BEGIN EXCLUSIVE");
    }
    // Destroying the connection closes it, which ends the transaction and frees the lock.
    void unlock() { locker_.reset(); }

    std::unique_ptr<RawDatabase> locker_;
};

TEST_F(WriteFailureTest, ReportsOnceUntilAWriteSucceeds) {
    auto store = reopen();
    lock();
    store->set_int("coins", 5);
    EXPECT_EQ(store->get_int("coins"), 5) << "the game keeps the value";
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(path_));
    EXPECT_THAT(reports_[0], HasSubstr("database is locked"));

    // Each of these calls fails on disk in its own way, a set, a removal, a reset and a flush, and
    // all of them share the one report already made.
    store->set_string("name", "ann");
    store->remove("coins");
    store->set_int("coins", 6);
    store->reset();
    store->set_int("coins", 7);
    store->flush();
    EXPECT_EQ(reports_.size(), 1u) << "no flood while the disk stays unwritable";

    unlock();
    // This write succeeds, which adds no report but arms the store to speak up at the next
    // failure.
    store->set_int("gems", 1);
    EXPECT_EQ(reports_.size(), 1u);

    lock();
    store->set_int("gems", 2);
    EXPECT_EQ(reports_.size(), 2u) << "a failure after a success is news again";
    // Released before the store goes out of scope, so closing it does not meet the lock.
    unlock();
}

// After a failed write the disk must catch up with memory, not just take later writes.
TEST_F(WriteFailureTest, DiskCatchesUpOnceWritesWork) {
    // Three moments at which the missed changes may reach the disk. The last one does nothing,
    // which leaves the work to the store's destructor.
    const struct {
        const char* name;
        void (*after_unlock)(KeyValueStore& store);
    } cases[] = {
        {"next write", [](KeyValueStore& store) { store.set_int("other", 1); }},
        {"flush", [](KeyValueStore& store) { store.flush(); }},
        {"closing", [](KeyValueStore&) {}},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // Each case starts without a save, so values written by the previous case cannot make this
        // one pass.
        remove_database(path_);
        {
            auto store = reopen();
            store->set_int("kept", 1);
            store->set_string("removed while locked", "x");
            lock();
            store->set_int("coins", 5);
            // A missed removal is harder to repair than a missed set: rewriting the values in
            // memory would leave this row on disk, so it has to be deleted as well.
            store->remove("removed while locked");
            unlock();
            test_case.after_unlock(*store);
        }
        auto store = reopen();
        EXPECT_EQ(store->get_int("coins"), 5);
        EXPECT_EQ(store->get_int("kept"), 1);
        EXPECT_FALSE(store->has_key("removed while locked"));
    }
}

TEST_F(WriteFailureTest, ResetThatFailedIsNotUndoneByLaterWrites) {
    {
        auto store = reopen();
        store->set_int("old", 1);
        lock();
        // The deletion does not reach the disk, so "old" is still in the file. Writing only "new"
        // afterwards would let it return on the next start.
        store->reset();
        unlock();
        store->set_int("new", 2);
    }
    auto store = reopen();
    EXPECT_FALSE(store->has_key("old"));
    EXPECT_EQ(store->get_int("new"), 2);
}

// ---------------------------------------------------------------------------------------
// Where the save lives.

class SavePathTest : public SaveDirTest {};

TEST_F(SavePathTest, FollowsXdgThenHome) {
    const std::string xdg = (dir_ / "xdg").string();
    const std::string home = (dir_ / "home").string();
    const std::string from_xdg = xdg + "/vexo/save.db";
    const std::string from_home = home + "/.local/share/vexo/save.db";
    const struct {
        const char* name;
        const char* xdg_data_home;  // null: not set
        std::string expected;
    } cases[] = {
        {"absolute XDG_DATA_HOME wins", xdg.c_str(), from_xdg},
        {"unset XDG_DATA_HOME", nullptr, from_home},
        {"empty XDG_DATA_HOME", "", from_home},
        {"relative XDG_DATA_HOME is ignored", "relative/data", from_home},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        // HOME is set in each case, so the expected path shows which variable won and not merely
        // which one was present.
        std::map<std::string, const char*> env = {{"HOME", home.c_str()}};
        if (test_case.xdg_data_home != nullptr) {
            env["XDG_DATA_HOME"] = test_case.xdg_data_home;
        }
        // Stands in for the environment and gives null for an unset name, as getenv does, so the
        // test need not change the real environment of the process.
        const std::string path = default_save_path([&](const char* name) -> const char* {
            const auto it = env.find(name);
            return it != env.end() ? it->second : nullptr;
        });
        EXPECT_EQ(path, test_case.expected);
        // The directories are created along with the path, since SQLite does not create missing
        // parents when it opens a file.
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    }
    // An ignored relative value must not leave a directory behind in the current directory either.
    EXPECT_FALSE(fs::exists("relative/data"));
}

TEST_F(SavePathTest, ReturnsThePathEvenWhenTheDirectoryCannotBeMade) {
    write_file(file("plain"), "x");
    const std::string xdg = file("plain");
    // The lookup gives the same answer for any name, so the data directory is a plain file and
    // nothing can be created below it.
    const std::string path =
        default_save_path([&](const char*) -> const char* { return xdg.c_str(); });
    EXPECT_EQ(path, xdg + "/vexo/save.db");

    // The returned path is still usable: opening it falls back to memory with one report, so the
    // caller needs no separate error path.
    auto store = open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(reports_.size(), 1u);
}

}  // namespace
}  // namespace vexo
