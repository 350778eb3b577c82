#pragma once
// A disk that refuses in the ways a real one does, for the store's tests: SQLite's own file layer
// (its default VFS) wrapped so that, for the files of one database, opening for writing, making
// new files, opening at all or writing can fail as a read-only file, a read-only folder, an
// unreadable file or a full disk would make them fail. Tests run as root here, where file
// permissions do not bite, so this is how those faults are met on every machine.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/storage/WrappedFileLayer.h"

namespace testing_support {

enum class DiskFault { None, ReadOnlyFile, ReadOnlyFolder, Unreadable, Full };

class FaultyDisk : public WrappedFileLayer<FaultyDisk> {
public:
    // Wraps the default file layer for the files of the database at path (and its companions)
    // while it lives.
    explicit FaultyDisk(std::string path) : WrappedFileLayer(std::move(path), "faulty-disk") {
        fault() = DiskFault::None;
    }

    void set(DiskFault f) { fault() = f; }

private:
    friend class WrappedFileLayer<FaultyDisk>;

    static DiskFault& fault() {
        static DiskFault f = DiskFault::None;
        return f;
    }

    static int beforeOpen(const char* name, bool ours, int& flags) {
        const DiskFault f = ours ? fault() : DiskFault::None;
        if (f == DiskFault::Unreadable) return SQLITE_CANTOPEN;
        if (f == DiskFault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) &&
            !std::filesystem::exists(name))
            return SQLITE_CANTOPEN;
        if (f == DiskFault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) &&
            (flags & SQLITE_OPEN_READWRITE)) {
            // As the file layer does when the file may not be written: opened for reading.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        return SQLITE_OK;
    }
    static void afterOpen(File&, int flags, int* outFlags) {
        if (outFlags && fault() == DiskFault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB))
            *outFlags |= SQLITE_OPEN_READONLY;
    }
    static int beforeDelete(const char*, bool ours) {
        const DiskFault f = fault();
        if (ours && (f == DiskFault::ReadOnlyFolder || f == DiskFault::Unreadable))
            return SQLITE_IOERR_DELETE;
        return SQLITE_OK;
    }
    static int beforeWrite(File&, sqlite3_int64, int) {
        return fault() == DiskFault::Full ? SQLITE_FULL : SQLITE_OK;
    }
};

}  // namespace testing_support
