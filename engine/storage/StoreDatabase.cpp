#include "engine/storage/StoreDatabase.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Files SQLite keeps beside the database. They belong to the damaged file and move with it: a
// stale write-ahead log beside a fresh database would be replayed into it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Failures that say the file itself is bad. Anything else (busy, locked, out of memory, disk
// errors, read-only) may pass, so the file is left alone for the next start.
bool meansDamagedFile(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // e.g. our table exists with another shape
            return true;
        default:
            return false;
    }
}

}  // namespace

struct StoreDatabase::Failure {
    int code = SQLITE_OK;
    std::string message;
};

StoreDatabase::~StoreDatabase() {
    close();
}

void StoreDatabase::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool StoreDatabase::open(const std::string& path, StoreValues& values) {
    close();
    path_ = path;
    setAsidePath_.clear();
    values.clear();

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    Failure failure;
    // Nothing is written before the file has passed every check, so a file set aside keeps its
    // bytes exactly.
    if (openFile(failure) && prepare(failure) && readAll(values, failure) && useDurableLog(failure))
        return true;
    close();
    values.clear();

    if (!meansDamagedFile(failure.code) || !pathExists(path)) {
        log("KeyValueStore: cannot use database %s (%s); values are kept in memory only",
            path.c_str(), failure.message.c_str());
        return false;
    }
    log("KeyValueStore: database %s is damaged (%s); setting it aside", path.c_str(),
        failure.message.c_str());
    if (!setAside()) {
        log("KeyValueStore: could not move %s aside; values are kept in memory only", path.c_str());
        return false;
    }
    Failure again;
    if (openFile(again) && prepare(again) && useDurableLog(again)) return true;
    close();
    log("KeyValueStore: cannot create a new database %s (%s); values are kept in memory only",
        path.c_str(), again.message.c_str());
    return false;
}

bool StoreDatabase::execute(const char* sql, Failure& failure) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    failure.code = rc;
    failure.message = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

bool StoreDatabase::openFile(Failure& failure) {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        failure.code = rc;
        failure.message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // A garbage file opens fine and only fails at the first read, so check before anything else.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        sqlite3_finalize(check);
        if (text != "ok") {
            failure.code = SQLITE_CORRUPT;
            failure.message = "integrity check: " + text;
            return false;
        }
    } else {
        sqlite3_finalize(check);
        failure.code = rc;
        failure.message = sqlite3_errmsg(db_);
        return false;
    }

    return true;
}

bool StoreDatabase::useDurableLog(Failure& failure) {
    // Write-ahead log rather than a rollback journal: a commit is one append and one sync of the
    // log, against three or four syncs with a journal, about five times faster in
    // bench/store_flush_bench (a best score is saved in the middle of play, so this is frame
    // time). FULL syncs the log at every commit, so a flush that returned survives a crash, and a
    // crash at any moment leaves the last committed state. The log is folded back into the
    // database every 100 pages and when the store closes.
    return execute(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=100;",
        failure);
}

bool StoreDatabase::prepare(Failure& failure) {
    if (!execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)", failure))
        return false;
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        failure.code = rc;
        failure.message = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool StoreDatabase::readAll(StoreValues& values, Failure& failure) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW) break;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!key) continue;
        std::string name(key, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(select, 1);
                if (number < INT_MIN || number > INT_MAX) {
                    log("KeyValueStore: value of %s is out of range; ignored", name.c_str());
                    break;
                }
                values[name] = static_cast<int>(number);
                break;
            }
            case SQLITE_BLOB:
            case SQLITE_TEXT: {
                const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
                int size = sqlite3_column_bytes(select, 1);
                values[name] =
                    bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
                break;
            }
            case SQLITE_NULL:
                values[name] = std::vector<uint8_t>();
                break;
            default:
                log("KeyValueStore: value of %s has an unexpected type; ignored", name.c_str());
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        failure.code = rc;
        failure.message = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

bool StoreDatabase::write(const StoreValues& changed) {
    if (!db_ || !upsert_) return false;
    if (changed.empty()) return true;
    Failure failure;
    if (!execute("BEGIN IMMEDIATE", failure)) {
        log("KeyValueStore: cannot start writing %s: %s", path_.c_str(), failure.message.c_str());
        return false;
    }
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
            log("KeyValueStore: cannot write %s to %s: %s", key.c_str(), path_.c_str(),
                sqlite3_errmsg(db_));
            sqlite3_reset(upsert_);
            Failure ignored;
            execute("ROLLBACK", ignored);
            return false;
        }
    }
    sqlite3_reset(upsert_);
    if (!execute("COMMIT", failure)) {
        log("KeyValueStore: cannot commit to %s: %s", path_.c_str(), failure.message.c_str());
        if (!sqlite3_get_autocommit(db_)) {
            Failure ignored;
            execute("ROLLBACK", ignored);
        }
        return false;
    }
    return true;
}

bool StoreDatabase::setAside() {
    std::string base;
    for (int n = 1;; ++n) {
        base = path_ + ".corrupt-" + std::to_string(n);
        bool taken = pathExists(base);
        for (const char* suffix : kCompanionSuffixes) taken = taken || pathExists(base + suffix);
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path_, base, ec);
    if (ec) {
        log("KeyValueStore: cannot rename %s to %s: %s", path_.c_str(), base.c_str(),
            ec.message().c_str());
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (!pathExists(path_ + suffix)) continue;
        fs::rename(path_ + suffix, base + suffix, ec);
        if (ec) {
            log("KeyValueStore: cannot rename %s%s: %s", path_.c_str(), suffix,
                ec.message().c_str());
            return false;
        }
    }
    setAsidePath_ = base;
    log("KeyValueStore: damaged database kept as %s", base.c_str());
    return true;
}

}  // namespace eng
