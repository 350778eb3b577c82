#pragma once
// What StoreDatabase's two files share: how a failure is kept, and which SQLite result codes
// mean what for the store. Not for use outside StoreDatabase.

#include <sqlite3.h>

#include <string>

#include "engine/storage/StoreDatabase.h"

namespace eng {

struct StoreDatabase::Failure {
    int code = SQLITE_OK;
    std::string message;
};

namespace store_codes {

// A lock held by another program, or a full disk: the file may well open for writing later.
inline bool passes(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
            return true;
        default:
            return false;
    }
}

// The shared-memory file of a write-ahead log could not be made or grown (a full disk).
inline bool lacksSharedMemory(int code) {
    return code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_SHMOPEN ||
           code == SQLITE_IOERR_SHMMAP;
}

// Only what SQLite itself calls a damaged file. Everything else (cannot open, read-only, full
// disk, input/output errors, busy, locked, out of memory, a table of another shape) may pass, so
// the file is left alone for the next start.
inline bool meansDamagedFile(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

}  // namespace store_codes

}  // namespace eng
