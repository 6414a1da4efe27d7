/*
 * Stands between SQLite and its default VFS and keeps, for named files, an undo log of the writes
 * and truncations made since the last sync. SQLite reaches the file_ functions through kMethods,
 * which open() installs; most forward to the real file, while write, truncate and sync first ask
 * operate() whether the machine still lives. The logs sit in records_, keyed by path, so they
 * outlast the closing of a file. restore_power() then plays them backwards on the real files with
 * plain POSIX calls, which is why the connections must be closed by then.
 */
#include "platform/engine/crash/power_loss_vfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vexo::testing {

// The methods SQLite calls on a file opened through the VFS. The real file's own
// structure follows this one in the memory SQLite gives the VFS.
struct PowerLossVfs::File {
    sqlite3_file base;
    PowerLossVfs* vfs;
    std::string* path;  // null for files with no name (temporary ones): never lost
    // Works because szOsFile is set to the sum of both sizes, so SQLite allocates the two
    // structures as one block.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

namespace {

constexpr int64_t kSector = 512;

using File = PowerLossVfs::File;

// The cast relies on `base` being the first member of File: a pointer to one is a pointer to the
// other.
File& file_of(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}

int file_close(sqlite3_file* file) {
    File& f = file_of(file);
    // A real file without methods has nothing to close, which counts as success. The record in
    // records_ is kept, so unsynced writes can still be undone after the close.
    const int code = f.real()->pMethods ? f.real()->pMethods->xClose(f.real()) : SQLITE_OK;
    delete f.path;
    f.path = nullptr;
    return code;
}

// Reads do not go through operate(): they still work on a dead machine and see the real file,
// unsynced writes included.
int file_read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    File& f = file_of(file);
    return f.real()->pMethods->xRead(f.real(), out, amount, offset);
}

int file_size(sqlite3_file* file, sqlite3_int64* size) {
    File& f = file_of(file);
    return f.real()->pMethods->xFileSize(f.real(), size);
}

int file_lock(sqlite3_file* file, int level) {
    File& f = file_of(file);
    return f.real()->pMethods->xLock(f.real(), level);
}

int file_unlock(sqlite3_file* file, int level) {
    File& f = file_of(file);
    return f.real()->pMethods->xUnlock(f.real(), level);
}

int file_check_reserved(sqlite3_file* file, int* out) {
    File& f = file_of(file);
    return f.real()->pMethods->xCheckReservedLock(f.real(), out);
}

int file_control(sqlite3_file* file, int op, void* arg) {
    File& f = file_of(file);
    return f.real()->pMethods->xFileControl(f.real(), op, arg);
}

int file_sector_size(sqlite3_file* file) {
    File& f = file_of(file);
    return f.real()->pMethods->xSectorSize(f.real());
}

int file_characteristics(sqlite3_file* file) {
    File& f = file_of(file);
    return f.real()->pMethods->xDeviceCharacteristics(f.real());
}

// The shared-memory index is memory, not disk: it passes straight through, and goes with
// the power.
int file_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    File& f = file_of(file);
    return f.real()->pMethods->xShmMap(f.real(), region, size, extend, out);
}

int file_shm_lock(sqlite3_file* file, int offset, int n, int flags) {
    File& f = file_of(file);
    return f.real()->pMethods->xShmLock(f.real(), offset, n, flags);
}

void file_shm_barrier(sqlite3_file* file) {
    File& f = file_of(file);
    f.real()->pMethods->xShmBarrier(f.real());
}

int file_shm_unmap(sqlite3_file* file, int delete_flag) {
    File& f = file_of(file);
    return f.real()->pMethods->xShmUnmap(f.real(), delete_flag);
}

}  // namespace

int file_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File& f = file_of(file);
    // Asked before anything is recorded or written, so a refused call leaves both the file and its
    // log as they were.
    if (!f.vfs->operate())
        return SQLITE_IOERR_WRITE;
    sqlite3_file* real = f.real();
    if (f.path != nullptr) {
        PowerLossVfs::Write write;
        write.offset = offset;
        // The size and the old bytes must be taken before xWrite below changes them; undo() uses
        // the size to cut back a file that grew.
        real->pMethods->xFileSize(real, &write.size_before);
        write.before.resize(static_cast<size_t>(amount));
        // Past the end the read is short and fills with zeros, as a grown file would.
        real->pMethods->xRead(real, write.before.data(), amount, offset);
        f.vfs->records_[*f.path].unsynced.push_back(std::move(write));
    }
    return real->pMethods->xWrite(real, data, amount, offset);
}

int file_truncate(sqlite3_file* file, sqlite3_int64 size) {
    File& f = file_of(file);
    if (!f.vfs->operate())
        return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* real = f.real();
    if (f.path != nullptr) {
        PowerLossVfs::Write write;
        write.truncation = true;
        write.offset = size;
        real->pMethods->xFileSize(real, &write.size_before);
        // Shrinking from 8192 to 4096 saves the 4096 bytes of the tail. Without shrinking there is
        // no tail, `before` stays empty and undo() leaves the file alone.
        if (write.size_before > size) {
            write.before.resize(static_cast<size_t>(write.size_before - size));
            real->pMethods->xRead(real, write.before.data(), static_cast<int>(write.before.size()),
                                  size);
        }
        f.vfs->records_[*f.path].unsynced.push_back(std::move(write));
    }
    return real->pMethods->xTruncate(real, size);
}

int file_sync(sqlite3_file* file, int flags) {
    File& f = file_of(file);
    if (!f.vfs->operate())
        return SQLITE_IOERR_FSYNC;
    // Dropping the log is what makes the writes durable, since undo() can no longer reach them. A
    // sync at which the machine dies has already returned, so its writes can still be lost.
    if (f.path != nullptr)
        f.vfs->records_[*f.path].unsynced.clear();
    // What is on the real disk does not matter here: only what the record says is durable.
    (void)flags;
    return SQLITE_OK;
}

namespace {

const sqlite3_io_methods kMethods = {
    2,  // shared memory, no memory-mapped reads
    file_close,
    file_read,
    file_write,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_unlock,
    file_check_reserved,
    file_control,
    file_sector_size,
    file_characteristics,
    file_shm_map,
    file_shm_lock,
    file_shm_barrier,
    file_shm_unmap,
    nullptr,
    nullptr,
};

}  // namespace

PowerLossVfs::PowerLossVfs(uint32_t seed) : random_(seed) {
    real_ = sqlite3_vfs_find(nullptr);
    previous_default_ = real_;
    // The copy keeps the default's other entries, such as time and randomness; just the four set
    // below are replaced. The list link is cleared because it belongs to the real VFS.
    vfs_ = *real_;
    vfs_.pNext = nullptr;
    vfs_.zName = "vexo-power-loss";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.xDelete = remove;
    vfs_.xAccess = access;
    vfs_.xFullPathname = full_pathname;
    registered_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
}

PowerLossVfs::~PowerLossVfs() {
    // restore_power() clears registered_, so after it there is nothing left to undo here.
    if (registered_) {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(previous_default_, 1);
    }
}

bool PowerLossVfs::operate() {
    if (dead_)
        return false;
    // The call that reaches the count is itself refused. With 5 operations done,
    // die_at_operation(1) sets die_at_ to 6, and the next call counts to 6 and dies. Calls on a
    // dead machine are not counted.
    if (++operations_ >= die_at_) {
        dead_ = true;
        return false;
    }
    return true;
}

int PowerLossVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                       int* out_flags) {
    PowerLossVfs& self = of(vfs);
    File& f = file_of(file);
    // SQLite calls xClose even after a failed open if the methods are set, so they stay null until
    // the real open has succeeded.
    f.base.pMethods = nullptr;
    f.vfs = &self;
    f.path = nullptr;
    std::memset(f.real(), 0, static_cast<size_t>(self.real_->szOsFile));
    const int code = self.real_->xOpen(self.real_, name, f.real(), flags, out_flags);
    if (code != SQLITE_OK) {
        return code;
    }
    if (name != nullptr)
        f.path = new std::string(name);
    f.base.pMethods = &kMethods;
    return SQLITE_OK;
}

int PowerLossVfs::remove(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    PowerLossVfs& self = of(vfs);
    // A dead machine deletes nothing; a live one's deletes are taken as durable.
    if (self.dead_)
        return SQLITE_IOERR_DELETE;
    // The log goes with the file; kept, it would put old bytes into a new file created later at
    // the same path.
    self.records_.erase(name);
    return self.real_->xDelete(self.real_, name, sync_dir);
}

int PowerLossVfs::access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    PowerLossVfs& self = of(vfs);
    return self.real_->xAccess(self.real_, name, flags, out);
}

int PowerLossVfs::full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    PowerLossVfs& self = of(vfs);
    return self.real_->xFullPathname(self.real_, name, size, out);
}

// Tosses come from the seeded random_, in log order. A file that cannot be opened is skipped with
// its log intact.
void PowerLossVfs::undo(const std::string& path, Record& record, Loss loss) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0)
        return;
    std::bernoulli_distribution coin(0.5);
    // Newest first, so each undo puts back what the file held just before that write.
    for (auto it = record.unsynced.rbegin(); it != record.unsynced.rend(); ++it) {
        const Write& write = *it;
        if (write.truncation) {
            // A truncation is lost or kept as a whole; the coin is tossed just for the two random
            // kinds.
            const bool lost = loss == Loss::Everything || (loss != Loss::Nothing && coin(random_));
            // Lengthens the file to its old size first, then writes the saved tail back from the
            // cut onwards.
            if (lost && write.size_before > write.offset) {
                (void)::ftruncate(fd, write.size_before);
                (void)::pwrite(fd, write.before.data(), write.before.size(), write.offset);
            }
            continue;
        }
        const int64_t end = write.offset + static_cast<int64_t>(write.before.size());
        // Cleared once a kept piece reaches past the old end. In a file of 4096 bytes, a write of
        // 4096 more is cut off again if its eight sectors are all lost; with one of them kept, the
        // new length stays.
        bool grown_part_lost = true;
        for (int64_t at = write.offset; at < end;) {
            // Pieces end at sector boundaries, not at multiples from the start of the write: 1000
            // bytes at offset 300 split into 300-512, 512-1024 and 1024-1300.
            const int64_t next = std::min(end, (at / kSector + 1) * kSector);
            bool lost = loss == Loss::Everything;
            if (loss == Loss::RandomPart || loss == Loss::RandomPartGarbled)
                lost = coin(random_);
            const size_t from = static_cast<size_t>(at - write.offset);
            const size_t count = static_cast<size_t>(next - at);
            if (lost) {
                std::vector<uint8_t> bytes(write.before.begin() + from,
                                           write.before.begin() + from + count);
                // A second toss decides whether a lost piece holds random bytes instead of its old
                // ones.
                if (loss == Loss::RandomPartGarbled && coin(random_))
                    for (uint8_t& byte : bytes)
                        byte = static_cast<uint8_t>(random_());
                (void)::pwrite(fd, bytes.data(), bytes.size(), at);
            } else if (next > write.size_before) {
                grown_part_lost = false;
            }
            at = next;
        }
        // A write that grew the file and reached none of the new part leaves it as long
        // as it was.
        if (grown_part_lost && end > write.size_before)
            (void)::ftruncate(fd, write.size_before);
    }
    ::close(fd);
    // Emptied so that a later restore_power() does not undo the same writes again.
    record.unsynced.clear();
}

void PowerLossVfs::restore_power(Loss loss) {
    for (auto& [path, record] : records_)
        undo(path, record, loss);
    // The index is rebuilt from the log by the next connection.
    for (const auto& [path, record] : records_) {
        // Tried for each recorded path, logs and journals too; the error code keeps a failed
        // removal from throwing.
        std::error_code ignored;
        std::filesystem::remove(path + "-shm", ignored);
    }
    if (registered_) {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(previous_default_, 1);
        registered_ = false;
    }
    dead_ = false;
    die_at_ = UINT64_MAX;
}

}  // namespace vexo::testing
