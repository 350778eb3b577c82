// StoreDatabase, the writing side: the upsert of a batch in one transaction, and what a full
// disk makes of it (the log cut, then a rollback journal).

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/storage/StoreDatabase.h"
#include "engine/storage/StoreDatabaseCodes.h"

namespace eng {

using store_codes::lacksSharedMemory;

bool StoreDatabase::write(const StoreValues& changed) {
    if (!db_ || !upsert_) return false;
    if (changed.empty()) return true;
    Failure failure;
    if (writeBatch(changed, failure)) return true;
    if (((failure.code & 0xff) == SQLITE_FULL || lacksSharedMemory(failure.code)) &&
        journalMode() == "wal") {
        // The log's own bytes may be what fills the disk (a flush larger than the ones before,
        // or a log left by an earlier run): fold it into the database, cut it to nothing and
        // try again. Then, if even one flush's log does not fit, the rollback journal, which
        // needs no shared-memory file and is gone after each commit.
        Failure ignored;
        checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        failure = Failure{};
        if (writeBatch(changed, failure)) return true;
        const bool moved = lacksSharedMemory(failure.code)
                               ? moveToJournalWithoutSharedMemory(ignored)
                               : (failure.code & 0xff) == SQLITE_FULL &&
                                     execute("PRAGMA journal_mode=DELETE", ignored) &&
                                     journalMode() == "delete";
        if (moved) {
            log("KeyValueStore: the disk under %s has no room for a write-ahead log; it is "
                "written with a rollback journal for the rest of the run",
                path_.c_str());
            failure = Failure{};
            if (writeBatch(changed, failure)) return true;
        }
    }
    if (!db_) {
        log("KeyValueStore: cannot save %zu values to %s (%s); they are kept, and the file is "
            "opened again at a later flush",
            changed.size(), path_.c_str(), failure.message.c_str());
        return false;
    }
    log("KeyValueStore: cannot save %zu values to %s (%s); they are kept and written at a later "
        "flush",
        changed.size(), path_.c_str(), failure.message.c_str());
    return false;
}

void StoreDatabase::checkpoint(int mode) {
    // Never waits for a reader in another program (the busy timeout bounds TRUNCATE's wait):
    // a checkpoint that cannot finish now leaves the log for the next one.
    sqlite3_wal_checkpoint_v2(db_, "main", mode, nullptr, nullptr);
}

bool StoreDatabase::writeBatch(const StoreValues& changed, Failure& failure) {
    if (!execute("BEGIN IMMEDIATE", failure)) return false;
    for (const auto& [key, value] : changed) {
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int64(upsert_, 2, *number);
        } else {
            const auto& bytes = std::get<std::vector<uint8_t>>(value);
            // An empty blob must stay a blob: binding a null pointer would store NULL.
            if (bytes.empty()) {
                sqlite3_bind_zeroblob(upsert_, 2, 0);
            } else {
                sqlite3_bind_blob(upsert_, 2, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) {
            failure.code = rc;
            failure.message = "writing " + key + ": " + sqlite3_errmsg(db_);
            sqlite3_reset(upsert_);
            Failure ignored;
            if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK", ignored);
            return false;
        }
    }
    sqlite3_reset(upsert_);
    if (!execute("COMMIT", failure)) {
        if (!sqlite3_get_autocommit(db_)) {
            Failure ignored;
            execute("ROLLBACK", ignored);
        }
        return false;
    }
    return true;
}

bool StoreDatabase::prepareUpsert(Failure& failure) {
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) return true;
    failure.code = rc;
    failure.message = sqlite3_errmsg(db_);
    return false;
}

// A shared-memory file that could not be grown keeps the pages it got on the disk, even after
// it is closed, and then leaves no room for a rollback journal either. Nobody needs it when no
// other process has it open (as SQLite itself tells: no lock on its "dead man switch" byte), so
// it is removed; then a connection that keeps the log's index in its own memory (exclusive
// locking, set before it first looks at the log) moves the file to a rollback journal, and a
// new connection goes on with it. Closes the database when it cannot; retryLater() then says
// so, and a later open tries again.
bool StoreDatabase::moveToJournalWithoutSharedMemory(Failure& failure) {
    // Removed through the connection's own file layer, which made it.
    sqlite3_vfs* files = nullptr;
    if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_VFS_POINTER, &files);
    if (!files) files = sqlite3_vfs_find(nullptr);
    close();
    noRoomForLog_ = true;
    const std::string sharedMemory = resolvedPath_ + "-shm";
    int fd = ::open(sharedMemory.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kSharedMemoryDeadManSwitch;
        probe.l_len = 1;
        struct stat seen {};
        const bool unused = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK &&
                            fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode);
        ::close(fd);
        if (unused) files->xDelete(files, sharedMemory.c_str(), 0);
    }
    bool moved = connect(Access::ReadWrite, failure) &&
                 execute("PRAGMA locking_mode=EXCLUSIVE", failure) &&
                 execute("PRAGMA journal_mode=DELETE", failure) && journalMode() == "delete";
    close();  // lets the exclusive lock go
    moved = moved && connect(Access::ReadWrite, failure) && prepareUpsert(failure) &&
            execute("PRAGMA synchronous=FULL", failure);
    if (moved) return true;
    log("KeyValueStore: cannot move %s to a rollback journal (%s)", path_.c_str(),
        failure.message.c_str());
    close();
    retryLater_ = true;
    return false;
}

std::string StoreDatabase::journalMode() {
    return pragmaText("PRAGMA journal_mode");
}

std::string StoreDatabase::pragmaText(const char* sql) {
    sqlite3_stmt* query = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(query, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(query);
    return mode;
}

}  // namespace eng
