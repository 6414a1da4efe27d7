#include "platform/engine/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace vexo {
namespace {

// Marks the file as ours in the SQLite header, so another program's database is never
// mistaken for a save. Reads as "VEXO".
constexpr int32_t kApplicationId = 0x5645584F;
constexpr int kSchemaVersion = 1;

// An error message from SQLite or from our own checks; absent when the step worked.
using Failure = std::optional<std::string>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Whether an error says something about the file's contents (move it aside and start over)
// rather than about our access to it right now (leave it alone: it may be a good save).
bool is_content_error(int code) {
    switch (code & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return false;
        default:
            return true;
    }
}

// sqlite3_bind_text takes a null pointer as SQL NULL, and an empty string_view may have one.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string column_text(sqlite3_stmt* statement, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data != nullptr ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // The file system can't promise it; the caller checked the name was free just before.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// SQLite takes a 1-byte file for an empty one (the byte its own locking may write into a
// new file) and would overwrite it silently; any file shorter than the header it starts
// with is no save at all, and must be moved aside like any other.
Failure too_short_for_a_save(const std::string& path) {
    constexpr uintmax_t kHeaderBytes = 100;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size >= kHeaderBytes) {
        return std::nullopt;
    }
    return fmt::format("the file is {} byte{} long, shorter than the header of any save", size,
                       size == 1 ? "" : "s");
}

// Report lines stay single lines even when SQLite's text runs over several.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

bool name_taken(const std::string& name) {
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() !=
           std::filesystem::file_type::not_found;
}

// A file name as the path of a "file:" URI: the characters that URIs give a meaning of
// their own are percent-encoded.
std::string uri_path(std::string_view path) {
    // "file://x" would name a host; on Linux "//x" is the same file as "/x".
    while (path.starts_with("//")) {
        path.remove_prefix(1);
    }
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

struct MovedAside {
    std::string target;  // empty when the move failed
    std::string error;
};

// Moves the save and its WAL companions to the first free "<path>.corrupt-<N>". The
// companions keep their suffixes, so the moved copy still opens as the database it was.
MovedAside move_aside(const std::string& path) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        std::string target = fmt::format("{}.corrupt-{}", path, n);
        bool taken = name_taken(target);
        for (const char* suffix : kCompanions) {
            taken = taken || name_taken(target + suffix);
        }
        if (taken) {
            continue;
        }
        if (!rename_no_replace(path, target)) {
            if (errno == EEXIST) {
                continue;
            }
            return {"", std::generic_category().message(errno)};
        }
        // A WAL left next to the new save would be replayed into it.
        for (const char* suffix : kCompanions) {
            if (name_taken(path + suffix) && !rename_no_replace(path + suffix, target + suffix)) {
                return {"", fmt::format("moved the file to {} but not its {} file: {}", target,
                                        suffix, std::generic_category().message(errno))};
            }
        }
        return {std::move(target), ""};
    }
    return {"", "no free name for the copy"};
}

}  // namespace

class KeyValueStore::Database {
  public:
    struct Opened {
        std::unique_ptr<Database> db;  // null on failure
        Map values;                    // what could be read, even on failure
        Failure failure;
        bool bad_content = false;  // the failure is about the file's contents
    };

    static Opened open(const std::string& path);
    // Opens without any write: `values` and `failure` tell what was found; an empty
    // database is no failure, and `db` stays null.
    static Opened open_read_only(const std::string& path, bool& empty);

    ~Database() {
        upsert_int_.reset();
        upsert_text_.reset();
        erase_.reset();
        erase_all_.reset();
        sqlite3_close_v2(db_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Failure upsert(std::string_view key, const Value& value) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            return run(upsert_int_.get(), key, [&](sqlite3_stmt* statement) {
                return sqlite3_bind_int(statement, 2, *number);
            });
        }
        return run(upsert_text_.get(), key, [&](sqlite3_stmt* statement) {
            return bind_text(statement, 2, std::get<std::string>(value));
        });
    }

    Failure erase(std::string_view key) {
        return run(erase_.get(), key, [](sqlite3_stmt*) { return SQLITE_OK; });
    }

    Failure erase_all() { return step(erase_all_.get()); }

    // Replaces the table with `values` in one transaction.
    Failure rewrite(const Map& values) {
        Failure failure = exec("BEGIN IMMEDIATE");
        if (failure) {
            return failure;
        }
        failure = erase_all();
        for (auto it = values.begin(); !failure && it != values.end(); ++it) {
            failure = upsert(it->first, it->second);
        }
        if (!failure) {
            failure = exec("COMMIT");
        }
        if (failure) {
            exec("ROLLBACK");
        }
        return failure;
    }

    Failure checkpoint() {
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
            SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        return std::nullopt;
    }

  private:
    explicit Database(sqlite3* db) : db_(db) {}

    Failure exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        return std::nullopt;
    }

    Failure prepare(const char* sql, Statement& statement) {
        sqlite3_stmt* raw = nullptr;
        const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        if (code != SQLITE_OK) {
            return sqlite3_errmsg(db_);
        }
        return std::nullopt;
    }

    template <class BindRest>
    Failure run(sqlite3_stmt* statement, std::string_view key, BindRest bind_rest) {
        if (bind_text(statement, 1, key) != SQLITE_OK || bind_rest(statement) != SQLITE_OK) {
            Failure failure = sqlite3_errmsg(db_);
            sqlite3_clear_bindings(statement);
            return failure;
        }
        Failure failure = step(statement);
        // The bound texts belong to the caller.
        sqlite3_clear_bindings(statement);
        return failure;
    }

    Failure step(sqlite3_stmt* statement) {
        Failure failure;
        if (sqlite3_step(statement) != SQLITE_DONE) {
            failure = sqlite3_errmsg(db_);
        }
        sqlite3_reset(statement);
        return failure;
    }

    // Runs a query whose first column of the first row is an integer.
    int query_int(const char* sql, int64_t& out) {
        Statement statement;
        if (prepare(sql, statement)) {
            return sqlite3_errcode(db_);
        }
        const int code = sqlite3_step(statement.get());
        if (code != SQLITE_ROW) {
            return code == SQLITE_DONE ? SQLITE_ERROR : code;
        }
        out = sqlite3_column_int64(statement.get(), 0);
        return SQLITE_OK;
    }

    enum class Contents { Empty, Ours };
    void check_contents(Opened& result, Contents& contents);
    void load(Opened& result);
    void configure(Opened& result, Contents contents);

    void fail(Opened& result, int code) {
        result.failure = sqlite3_errmsg(db_);
        result.bad_content = is_content_error(code);
    }

    sqlite3* db_;
    Statement upsert_int_;
    Statement upsert_text_;
    Statement erase_;
    Statement erase_all_;
};

KeyValueStore::Database::Opened KeyValueStore::Database::open(const std::string& path) {
    Opened result;
    if ((result.failure = too_short_for_a_save(path))) {
        result.bad_content = true;
        return result;
    }
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<Database> db(new Database(raw));
    if (code != SQLITE_OK) {
        result.failure = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        result.bad_content = is_content_error(code);
        return result;
    }
    // Until the file proves to be a good save, closing must not fold a WAL into it: a file
    // that gets moved aside stays exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only this process should touch the save; waiting would stall a frame for nothing.
    sqlite3_busy_timeout(raw, 0);

    Contents contents = Contents::Empty;
    db->check_contents(result, contents);
    if (!result.failure && contents == Contents::Ours) {
        db->load(result);
    }
    if (!result.failure) {
        db->configure(result, contents);
    }
    if (!result.failure) {
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        result.db = std::move(db);
    }
    return result;
}

KeyValueStore::Database::Opened KeyValueStore::Database::open_read_only(const std::string& path,
                                                                        bool& empty) {
    Opened result;
    empty = false;
    if ((result.failure = too_short_for_a_save(path))) {
        result.bad_content = true;
        return result;
    }
    // Without a write-ahead log beside it the file is the whole save, and "immutable" reads
    // it without the lock files SQLite would otherwise create. With one, it must be read
    // through that log, which needs its lock file (the game that wrote it made one).
    std::error_code ec;
    const bool has_log = std::filesystem::exists(path + "-wal", ec);
    const std::string uri =
        fmt::format("file:{}?{}", uri_path(path), has_log ? "mode=ro" : "immutable=1");
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<Database> db(new Database(raw));
    if (code != SQLITE_OK) {
        result.failure = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        result.bad_content = is_content_error(code);
        return result;
    }
    sqlite3_busy_timeout(raw, 0);
    Contents contents = Contents::Empty;
    db->check_contents(result, contents);
    if (!result.failure && contents == Contents::Ours) {
        db->load(result);
    }
    empty = !result.failure && contents == Contents::Empty;
    return result;
}

void KeyValueStore::Database::check_contents(Opened& result, Contents& contents) {
    int64_t application_id = 0;
    int64_t version = 0;
    int64_t objects = 0;
    for (auto [sql, out] : {std::pair{"PRAGMA application_id", &application_id},
                            std::pair{"PRAGMA user_version", &version},
                            std::pair{"SELECT count(*) FROM sqlite_master", &objects}}) {
        if (const int code = query_int(sql, *out); code != SQLITE_OK) {
            return fail(result, code);
        }
    }
    if (application_id == 0 && version == 0 && objects == 0) {
        contents = Contents::Empty;
        return;
    }
    result.bad_content = true;
    if (application_id != kApplicationId) {
        result.failure = "the database is not a Vexo save";
        return;
    }
    if (version != kSchemaVersion) {
        result.failure = fmt::format("unsupported save format version {}", version);
        return;
    }
    Statement check;
    if (prepare("PRAGMA integrity_check(1)", check)) {
        return fail(result, sqlite3_errcode(db_));
    }
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) {
        return fail(result, code);
    }
    if (std::string verdict = column_text(check.get(), 0); verdict != "ok") {
        result.failure = fmt::format("integrity check failed: {}", one_line(verdict));
        return;
    }
    result.bad_content = false;
    contents = Contents::Ours;
}

void KeyValueStore::Database::load(Opened& result) {
    Statement rows;
    if (prepare("SELECT key, int_value, text_value FROM save_values", rows)) {
        return fail(result, sqlite3_errcode(db_));
    }
    int code;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        const int int_type = sqlite3_column_type(row, 1);
        const int text_type = sqlite3_column_type(row, 2);
        const int64_t number = sqlite3_column_int64(row, 1);
        const bool is_int = int_type == SQLITE_INTEGER && text_type == SQLITE_NULL &&
                            number >= INT32_MIN && number <= INT32_MAX;
        const bool is_text = int_type == SQLITE_NULL && text_type == SQLITE_TEXT;
        result.bad_content = true;
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            result.failure = "a saved key is not text";
            return;
        }
        std::string key = column_text(row, 0);
        if (!is_int && !is_text) {
            result.failure = fmt::format("entry {:?} holds neither an int nor a text", key);
            return;
        }
        result.bad_content = false;
        if (is_int) {
            result.values.insert_or_assign(std::move(key), static_cast<int32_t>(number));
        } else {
            result.values.insert_or_assign(std::move(key), column_text(row, 2));
        }
    }
    if (code != SQLITE_DONE) {
        fail(result, code);
    }
}

void KeyValueStore::Database::configure(Opened& result, Contents contents) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        result.failure = "the file is read-only";
        return;
    }
    // WAL plus a sync on every commit: a write is on disk once it returns, and a crash
    // mid-write leaves the previous state. Some file systems can't do WAL; FULL sync with
    // the rollback journal still keeps each write.
    if (Failure failure = exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL")) {
        result.failure = std::move(failure);
        result.bad_content = is_content_error(sqlite3_errcode(db_));
        return;
    }
    if (contents == Contents::Empty) {
        const std::string schema = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE save_values ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  int_value INTEGER,"
            "  text_value TEXT,"
            "  CHECK ((int_value IS NULL) + (text_value IS NULL) = 1),"
            "  CHECK (int_value IS NULL OR (typeof(int_value) = 'integer'"
            "         AND int_value BETWEEN -2147483648 AND 2147483647)),"
            "  CHECK (text_value IS NULL OR typeof(text_value) = 'text'));"
            "PRAGMA application_id = {};"
            "PRAGMA user_version = {};"
            "COMMIT;",
            kApplicationId, kSchemaVersion);
        if (Failure failure = exec(schema.c_str())) {
            result.failure = std::move(failure);
            result.bad_content = is_content_error(sqlite3_errcode(db_));
            exec("ROLLBACK");
            return;
        }
    }
    const std::pair<const char*, Statement*> statements[] = {
        {"INSERT INTO save_values (key, int_value, text_value) VALUES (?1, ?2, NULL)"
         " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL",
         &upsert_int_},
        {"INSERT INTO save_values (key, int_value, text_value) VALUES (?1, NULL, ?2)"
         " ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value",
         &upsert_text_},
        {"DELETE FROM save_values WHERE key = ?1", &erase_},
        {"DELETE FROM save_values", &erase_all_},
    };
    for (const auto& [sql, statement] : statements) {
        if (Failure failure = prepare(sql, *statement)) {
            result.failure = std::move(failure);
            result.bad_content = is_content_error(sqlite3_errcode(db_));
            return;
        }
    }
}

KeyValueStore::KeyValueStore(std::string path, std::function<void(const std::string&)> report)
    : path_(std::move(path)), report_(std::move(report)) {}

KeyValueStore::~KeyValueStore() {
    // Last chance to catch the disk up after failed writes; reporting is pointless now.
    if (db_ && disk_behind_) {
        db_->rewrite(values_);
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& path,
                                                   std::function<void(const std::string&)> report) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(path, std::move(report)));
    if (path == ":memory:") {
        return store;
    }
    if (path.empty()) {
        store->tell("save: no save file given; progress is kept in memory only");
        return store;
    }
    const bool existed = name_taken(path);
    Database::Opened opened = Database::open(path);
    if (!opened.failure) {
        store->values_ = std::move(opened.values);
        store->db_ = std::move(opened.db);
        return store;
    }
    if (!existed || !opened.bad_content) {
        // Whatever could be read still counts for this session, e.g. from a read-only file.
        store->values_ = std::move(opened.values);
        store->tell(fmt::format("save: cannot use {} ({}); progress is kept in memory only", path,
                                *opened.failure));
        return store;
    }

    const std::string reason = *opened.failure;
    opened = {};  // closes the connection before the file moves
    const MovedAside moved = move_aside(path);
    if (moved.target.empty()) {
        store->tell(fmt::format(
            "save: {} is unreadable ({}) and could not be moved aside ({}); progress is kept "
            "in memory only",
            path, reason, moved.error));
        return store;
    }
    Database::Opened fresh = Database::open(path);
    if (fresh.failure) {
        store->tell(fmt::format(
            "save: {} is unreadable ({}); moved it to {}, but could not start a new save "
            "({}); progress is kept in memory only",
            path, reason, moved.target, *fresh.failure));
        return store;
    }
    store->db_ = std::move(fresh.db);
    store->tell(
        fmt::format("save: {} is unreadable ({}); moved it to {} and started a new empty save",
                    path, reason, moved.target));
    return store;
}

SaveContents KeyValueStore::read_only(const std::string& path) {
    SaveContents contents;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        contents.status = SaveContents::Status::NoSave;
        return contents;
    }
    if (!std::filesystem::is_regular_file(status)) {
        // A pipe or a device could block or never end; no save is one of those.
        contents.status = SaveContents::Status::CannotRead;
        contents.reason =
            std::filesystem::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return contents;
    }
    bool empty = false;
    Database::Opened opened = Database::open_read_only(path, empty);
    if (opened.failure) {
        contents.status =
            opened.bad_content ? SaveContents::Status::NotASave : SaveContents::Status::CannotRead;
        contents.reason = one_line(*opened.failure);
        return contents;
    }
    if (empty) {
        contents.status = SaveContents::Status::NoSave;
        contents.reason = "the file holds nothing yet";
        return contents;
    }
    contents.status = SaveContents::Status::Read;
    for (auto& [key, value] : opened.values) {
        contents.entries.push_back({key, value});
    }
    return contents;
}

int32_t KeyValueStore::get_int(std::string_view key, int32_t default_value) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return default_value;
    }
    const auto* number = std::get_if<int32_t>(&it->second);
    return number != nullptr ? *number : default_value;
}

std::string KeyValueStore::get_string(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return {};
    }
    const auto* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string();
}

bool KeyValueStore::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::set_int(std::string_view key, int32_t value) {
    set_value(key, value);
}

void KeyValueStore::set_string(std::string_view key, std::string_view value) {
    set_value(key, std::string(value));
}

void KeyValueStore::set_value(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        // Games set the same value every frame; a disk sync each time would hurt.
        return;
    } else {
        it->second = std::move(value);
    }
    persist(Write::Store, key);
}

void KeyValueStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return;
    }
    values_.erase(it);
    persist(Write::Remove, key);
}

void KeyValueStore::reset() {
    values_.clear();
    persist(Write::Clear, {});
}

void KeyValueStore::flush() {
    if (!db_) {
        return;
    }
    if (disk_behind_) {
        // Already reported; stay quiet until a write succeeds.
        if (db_->rewrite(values_)) {
            return;
        }
        disk_behind_ = false;
        failure_reported_ = false;
    }
    if (Failure failure = db_->checkpoint(); failure && !failure_reported_) {
        failure_reported_ = true;
        tell(fmt::format("save: could not checkpoint {} ({}); the writes are safe in its log",
                         path_, *failure));
    }
}

std::vector<StoredValue> KeyValueStore::entries() const {
    std::vector<StoredValue> list;
    list.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        list.push_back({key, value});
    }
    return list;
}

void KeyValueStore::persist(Write kind, std::string_view key) {
    if (!db_) {
        return;
    }
    Failure failure;
    if (disk_behind_) {
        failure = db_->rewrite(values_);
    } else if (kind == Write::Store) {
        failure = db_->upsert(key, values_.find(key)->second);
    } else if (kind == Write::Remove) {
        failure = db_->erase(key);
    } else {
        failure = db_->erase_all();
    }
    if (!failure) {
        disk_behind_ = false;
        failure_reported_ = false;
        return;
    }
    disk_behind_ = true;
    if (failure_reported_) {
        return;
    }
    failure_reported_ = true;
    std::string what;
    switch (kind) {
        case Write::Store:
            what = fmt::format("store {:?} in", key);
            break;
        case Write::Remove:
            what = fmt::format("remove {:?} from", key);
            break;
        case Write::Clear:
            what = "clear";
            break;
    }
    tell(fmt::format(
        "save: could not {} {} ({}); the game keeps the change in memory and saves it with "
        "the next write that succeeds",
        what, path_, *failure));
}

void KeyValueStore::tell(const std::string& line) const {
    if (report_) {
        report_(line);
    }
}

}  // namespace vexo
