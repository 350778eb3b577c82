#pragma once
// SQLite's own file layer (its default VFS) wrapped for the store's tests, so that a disk can
// refuse or run out of room as a real one would, for any user and without a mount. Every call
// passes through to the real layer; a disk (SmallDisk, FaultyDisk) derives from
// WrappedFileLayer<Disk> and hides the hooks below that it needs, each answering SQLITE_OK to let
// the call go on. The hooks hear of every file; a file's `name` is set only for the files of the
// database given (its path and the companions that start with it). One disk at a time: the state is
// static because SQLite's file methods carry no pointer of ours.

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace testing_support {

template <class Disk>
class WrappedFileLayer {
public:
    // A file as the disk sees it: `name` is its path when it is one of the database's files,
    // null otherwise (a temporary file, another database).
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* name;  // owned
    };

    WrappedFileLayer(std::string path, const char* layerName) {
        path_() = std::move(path);
        sqlite3_initialize();
        real_() = sqlite3_vfs_find(nullptr);
        vfs_ = *real_();
        vfs_.zName = layerName;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_()->szOsFile;
        vfs_.xOpen = &open;
        vfs_.xDelete = &remove;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~WrappedFileLayer() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_(), 1);
    }
    WrappedFileLayer(const WrappedFileLayer&) = delete;
    WrappedFileLayer& operator=(const WrappedFileLayer&) = delete;

protected:
    // The hooks: a disk hides those it needs with static functions of the same shape.
    // Before the real open; may change the flags, or refuse with an error code.
    static int beforeOpen(const char* /*name*/, bool /*ours*/, int& /*flags*/) { return SQLITE_OK; }
    // After a successful real open of one of the database's files.
    static void afterOpen(File& /*file*/, int /*flags*/, int* /*outFlags*/) {}
    // Before a real delete; an error code refuses it.
    static int beforeDelete(const char* /*name*/, bool /*ours*/) { return SQLITE_OK; }
    static void afterDelete(const char* /*name*/) {}
    static int beforeWrite(File& /*file*/, sqlite3_int64 /*offset*/, int /*bytes*/) {
        return SQLITE_OK;
    }
    static int beforeTruncate(File& /*file*/, sqlite3_int64 /*size*/) { return SQLITE_OK; }
    static int beforeFileControl(File& /*file*/, int /*op*/, void* /*arg*/) { return SQLITE_OK; }
    static int beforeShmMap(File& /*file*/, int /*page*/, int /*size*/, int /*extend*/) {
        return SQLITE_OK;
    }
    static void beforeShmUnmap(File& /*file*/, int /*deleteFlag*/) {}
    static void beforeClose(File& /*file*/) {}

    static bool ours(const char* name) {
        return name && std::strncmp(name, path_().c_str(), path_().size()) == 0;
    }
    static sqlite3_vfs* realLayer() { return real_(); }

private:
    static std::string& path_() {
        static std::string path;
        return path;
    }
    static sqlite3_vfs*& real_() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static File& file(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f).real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File& w = file(f);
        w.base.pMethods = nullptr;
        w.real = reinterpret_cast<sqlite3_file*>(&w + 1);
        w.name = nullptr;
        const bool mine = ours(name);
        if (int refused = Disk::beforeOpen(name, mine, flags); refused != SQLITE_OK) return refused;
        int rc = real_()->xOpen(real_(), name, w.real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        if (mine) {
            w.name = new std::string(name);
            Disk::afterOpen(w, flags, outFlags);
        }
        w.base.pMethods = &methods();
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        const bool mine = ours(name);
        if (int refused = Disk::beforeDelete(name, mine); refused != SQLITE_OK) return refused;
        int rc = real_()->xDelete(real_(), name, syncDir);
        if (rc == SQLITE_OK && mine) Disk::afterDelete(name);
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                Disk::beforeClose(file(f));
                sqlite3_file* r = real(f);
                int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
                delete file(f).name;
                file(f).name = nullptr;
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                int rc = Disk::beforeWrite(file(f), o, n);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                int rc = Disk::beforeTruncate(file(f), size);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xTruncate(real(f), size);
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
                int rc = Disk::beforeFileControl(file(f), op, arg);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xFileControl(real(f), op, arg);
            },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                int rc = Disk::beforeShmMap(file(f), page, size, extend);
                return rc != SQLITE_OK
                           ? rc
                           : real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                Disk::beforeShmUnmap(file(f), deleteFlag);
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
