#pragma once
// A disk that refuses in the ways a real one does, for the store's tests: SQLite's own file layer
// (its default VFS) wrapped so that, for the files of one database, opening for writing, making
// new files, opening at all or writing can fail as a read-only file, a read-only folder, an
// unreadable file or a full disk would make them fail. Tests run as root here, where file
// permissions do not bite, so this is how those faults are met on every machine.

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

enum class DiskFault { None, ReadOnlyFile, ReadOnlyFolder, Unreadable, Full };

class FaultyDisk {
public:
    // Wraps the default file layer for the files of the database at path (and its companions)
    // while it lives.
    explicit FaultyDisk(std::string path) {
        state().path = std::move(path);
        state().fault = DiskFault::None;
        sqlite3_initialize();
        state().real = sqlite3_vfs_find(nullptr);
        vfs_ = *state().real;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(Wrapped)) + state().real->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xDelete = &remove;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(state().real, 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void set(DiskFault fault) { state().fault = fault; }

private:
    struct State {
        std::string path;
        DiskFault fault = DiskFault::None;
        sqlite3_vfs* real = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
    struct Wrapped {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static bool ours(const char* name) {
        return name && std::strncmp(name, state().path.c_str(), state().path.size()) == 0;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* w = reinterpret_cast<Wrapped*>(file);
        w->base.pMethods = nullptr;
        w->real = reinterpret_cast<sqlite3_file*>(w + 1);
        const DiskFault fault = ours(name) ? state().fault : DiskFault::None;
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (fault == DiskFault::Unreadable) return SQLITE_CANTOPEN;
        if (fault == DiskFault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) &&
            !std::filesystem::exists(name))
            return SQLITE_CANTOPEN;
        if (fault == DiskFault::ReadOnlyFile && mainDb && (flags & SQLITE_OPEN_READWRITE)) {
            // As the file layer does when the file may not be written: opened for reading.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = state().real->xOpen(state().real, name, w->real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (outFlags && fault == DiskFault::ReadOnlyFile && mainDb)
            *outFlags |= SQLITE_OPEN_READONLY;
        w->base.pMethods = &methods();
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (ours(name) &&
            (state().fault == DiskFault::ReadOnlyFolder || state().fault == DiskFault::Unreadable))
            return SQLITE_IOERR_DELETE;
        return state().real->xDelete(state().real, name, syncDir);
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                if (state().fault == DiskFault::Full) return SQLITE_FULL;
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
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
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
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
