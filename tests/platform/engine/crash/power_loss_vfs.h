#pragma once

// A SQLite VFS over the default one that plays a machine losing power. Files live on the
// real disk, but a write counts as durable only once its file is synced: until then the
// VFS keeps the bytes it overwrote. At a chosen write or sync the machine "dies" (that
// call and all later ones fail and change nothing); when power comes back, the writes
// never synced are undone, all of them or a random part, sector by sector, and a part
// may come back as garbage, as a disk's cache loses them.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vexo::testing {

class PowerLossVfs {
  public:
    enum class Loss {
        Everything,         // no unsynced write reached the disk
        Nothing,            // every one did
        RandomPart,         // each sector of each unsynced write did or did not
        RandomPartGarbled,  // as RandomPart, and a lost sector may hold garbage
    };

    // Registers the VFS as SQLite's default, so code that opens a database without naming
    // a VFS goes through it; the destructor puts the previous default back.
    explicit PowerLossVfs(uint32_t seed);
    ~PowerLossVfs();
    PowerLossVfs(const PowerLossVfs&) = delete;
    PowerLossVfs& operator=(const PowerLossVfs&) = delete;

    // The machine dies at the `n`-th write, truncation or sync from now (1: the next one).
    void die_at_operation(uint64_t n) { die_at_ = operations_ + n; }
    void die_now() { dead_ = true; }
    bool dead() const { return dead_; }
    uint64_t operations() const { return operations_; }

    // Power comes back: undoes the unsynced writes of every file as `loss` says, removes
    // the shared-memory index files (they lived in memory), and stops being the default
    // VFS. Call it once every connection through this VFS is closed.
    void restore_power(Loss loss);

    struct File;  // an open file: the real one, and its path's record

  private:
    struct Write {
        sqlite3_int64 offset = 0;
        std::vector<uint8_t> before;    // what the bytes were (zeros past the old end)
        sqlite3_int64 size_before = 0;  // the file's size before the write
        bool truncation = false;        // a truncation to `offset`; `before` is the lost tail
    };
    struct Record {
        std::vector<Write> unsynced;  // oldest first
    };

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* out_flags);
    static int remove(sqlite3_vfs* vfs, const char* name, int sync_dir);
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out);
    static int full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out);

    static PowerLossVfs& of(sqlite3_vfs* vfs) { return *static_cast<PowerLossVfs*>(vfs->pAppData); }
    // Counts one write, truncation or sync; false when the machine is (now) dead.
    bool operate();
    void undo(const std::string& path, Record& record, Loss loss);

    friend struct File;
    friend int file_write(sqlite3_file*, const void*, int, sqlite3_int64);
    friend int file_truncate(sqlite3_file*, sqlite3_int64);
    friend int file_sync(sqlite3_file*, int);

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* previous_default_ = nullptr;
    sqlite3_vfs vfs_{};
    bool registered_ = false;
    std::mt19937 random_;
    uint64_t operations_ = 0;
    uint64_t die_at_ = UINT64_MAX;
    bool dead_ = false;
    std::map<std::string, Record> records_;  // by path, while the file exists
};

}  // namespace vexo::testing
