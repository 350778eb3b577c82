#pragma once
// A small disk for the store's tests: SQLite's own file layer (its default VFS) wrapped so that
// the files of one database (the database, its journal, its write-ahead log and its
// shared-memory file) share a budget of bytes, counted in blocks of 4 KB as a small tmpfs counts
// them. A write that would grow them past the budget fails as the disk would: SQLITE_FULL for a
// file, SQLITE_IOERR_SHMSIZE for the shared-memory file (which, as on a real disk, keeps the
// pages it got before the disk filled). Works for any user, unlike a mount.

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace testing_support {

class SmallDisk {
public:
    static constexpr long long kBlock = 4096;

    // Wraps the default file layer for the files of the database at path while it lives.
    SmallDisk(std::string path, long long budgetBytes) {
        state() = State{};
        state().path = std::move(path);
        state().budget = budgetBytes;
        sqlite3_initialize();
        state().real = sqlite3_vfs_find(nullptr);
        vfs_ = *state().real;
        vfs_.zName = "small-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(Wrapped)) + state().real->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xDelete = &remove;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SmallDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(state().real, 1);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Room taken by something else (a picture, another file) fills the disk, or gives it back.
    void setBudget(long long bytes) { state().budget = bytes; }
    long long used() const { return usage(); }
    // The largest the store's files took together.
    long long peak() const { return state().peak; }

private:
    struct State {
        std::string path;
        long long budget = 0;
        long long peak = 0;
        std::map<std::string, long long> sizes;  // bytes of each file, shared memory included
        sqlite3_vfs* real = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
    struct Wrapped {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* name;  // owned; null for files not ours
    };

    static long long blocks(long long bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }
    static long long usage() {
        long long total = 0;
        for (const auto& [name, size] : state().sizes) total += blocks(size);
        return total;
    }
    // Whether the named file may be this long; records it when so.
    static bool grow(const std::string& name, long long size) {
        long long& current = state().sizes[name];
        if (size <= current) return true;
        const long long after = usage() - blocks(current) + blocks(size);
        if (after > state().budget) return false;
        current = size;
        state().peak = std::max(state().peak, after);
        return true;
    }

    static bool ours(const char* name) {
        return name && std::strncmp(name, state().path.c_str(), state().path.size()) == 0;
    }
    static Wrapped* wrapped(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return wrapped(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* w = wrapped(file);
        w->base.pMethods = nullptr;
        w->real = reinterpret_cast<sqlite3_file*>(w + 1);
        w->name = nullptr;
        int rc = state().real->xOpen(state().real, name, w->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (ours(name)) {
            w->name = new std::string(name);
            sqlite3_int64 size = 0;
            w->real->pMethods->xFileSize(w->real, &size);
            state().sizes[*w->name] = size;
        }
        w->base.pMethods = &methods();
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        int rc = state().real->xDelete(state().real, name, syncDir);
        if (rc == SQLITE_OK && name) state().sizes.erase(name);
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
                delete wrapped(f)->name;
                wrapped(f)->name = nullptr;
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                const std::string* name = wrapped(f)->name;
                if (name && !grow(*name, o + n)) return SQLITE_FULL;
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                const std::string* name = wrapped(f)->name;
                if (name) {
                    if (size > state().sizes[*name] && !grow(*name, size)) return SQLITE_FULL;
                    state().sizes[*name] = size;
                }
                return real(f)->pMethods->xTruncate(real(f), size);
            },
            [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                // SQLite may grow a file ahead of its writes; that counts as the writes would.
                const std::string* name = wrapped(f)->name;
                if (op == SQLITE_FCNTL_SIZE_HINT && name &&
                    !grow(*name, *static_cast<sqlite3_int64*>(arg)))
                    return SQLITE_FULL;
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                const std::string* name = wrapped(f)->name;
                if (name && extend && !grow(*name + "-shm", (page + 1LL) * size)) {
                    // As the file layer does, page by page: what fits stays taken.
                    const std::string shm = *name + "-shm";
                    while (grow(shm, state().sizes[shm] + kBlock)) {
                    }
                    return SQLITE_IOERR_SHMSIZE;
                }
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                const std::string* name = wrapped(f)->name;
                if (name && deleteFlag) state().sizes.erase(*name + "-shm");
                return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
            },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), o, n, out);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            },
        };
        return m;
    }

    sqlite3_vfs vfs_{};
};

}  // namespace testing_support
