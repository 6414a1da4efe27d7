#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexo {

struct StoredValue {
    std::string key;
    std::variant<int32_t, std::string> value;
};

// What a look at a save that changes nothing found.
struct SaveContents {
    enum class Status { Read, NoSave, NotASave, CannotRead };
    Status status = Status::NoSave;
    std::string reason;                // why it is not a save, or cannot be read
    std::vector<StoredValue> entries;  // Read: sorted by key
};

// The player's saved progress: text keys holding either an int or a text. Reads come from
// memory; every write reaches the disk (SQLite, WAL, synchronous=FULL) before it returns.
// Owned and used by the main thread only.
class KeyValueStore {
  public:
    // Opens or creates the save at `path` (":memory:" keeps it in memory). A file that is
    // not one of our saves is moved aside to "<path>.corrupt-<N>" and a new save is started;
    // if the save cannot be opened at all the store keeps its values in memory only. Each
    // such event, and write failures later on, are told through `report` as one line.
    static std::unique_ptr<KeyValueStore> open(const std::string& path,
                                               std::function<void(const std::string&)> report);
    // Reads the save at `path` and writes nothing: no file is created, moved aside or
    // changed. A log of writes a running (or crashed) game left beside it is read too.
    static SaveContents read_only(const std::string& path);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int32_t get_int(std::string_view key, int32_t default_value = 0) const;
    void set_int(std::string_view key, int32_t value);
    std::string get_string(std::string_view key) const;  // empty when missing or not a text
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    void remove(std::string_view key);
    void reset();  // removes every key, on disk too
    void flush();  // folds the write-ahead log back into the database file
    std::vector<StoredValue> entries() const;  // sorted by key
    const std::string& path() const { return path_; }
    // False for ":memory:" or when the save could not be opened.
    bool persistent() const { return db_ != nullptr; }

  private:
    class Database;  // the SQLite connection and its prepared writes
    enum class Write { Store, Remove, Clear };
    using Value = std::variant<int32_t, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    KeyValueStore(std::string path, std::function<void(const std::string&)> report);

    void set_value(std::string_view key, Value value);
    // Writes the change just made to `key` (or to every key) to the database. Failures are
    // reported once until a write succeeds again; after one, the next write rewrites the
    // whole table so the disk catches up with memory.
    void persist(Write kind, std::string_view key);
    void tell(const std::string& line) const;

    std::string path_;
    std::function<void(const std::string&)> report_;
    Map values_;
    std::unique_ptr<Database> db_;  // null when the store lives in memory only
    bool disk_behind_ = false;      // a write failed; disk lacks changes memory has
    bool failure_reported_ = false;
};

}  // namespace vexo
