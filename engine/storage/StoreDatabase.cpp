#include "engine/storage/StoreDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/storage/StoreDatabaseCodes.h"
#include "engine/storage/StoreFileCheck.h"

namespace fs = std::filesystem;

namespace eng {

using store_codes::lacksSharedMemory;
using store_codes::meansDamagedFile;
using store_codes::passes;

namespace {

// Files SQLite keeps beside the database. They belong to the damaged file and move with it: a
// stale write-ahead log beside a fresh database would be replayed into it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Whether the database is written through a write-ahead log (see makeWritable).
#if defined(__EMSCRIPTEN__)
constexpr bool kWriteAheadLog = false;
#else
constexpr bool kWriteAheadLog = true;
#endif

constexpr const char* kCreateTable = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value)";

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string sqlName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The path as an SQLite URI (file: with %, ? and # escaped).
std::string uriFor(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '?')
            out += "%3f";
        else if (c == '#')
            out += "%23";
        else
            out += c;
    }
    return out + "?immutable=1";
}

}  // namespace

bool StoreDatabase::saidBefore() const {
    return retryLater_ && !sameReasonQuiet_.empty() && readOnlyReason_ == sameReasonQuiet_;
}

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
    // The same passing reason again (a retry while the lock is still held) is not logged again.
    sameReasonQuiet_ = retryLater_ && path == path_ ? readOnlyReason_ : std::string();
    path_ = path;
    setAsidePath_.clear();
    readOnlyReason_.clear();
    retryLater_ = false;
    valuesRead_ = false;
    noRoomForLog_ = false;
    values.clear();

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    const StoreFileCheck file = checkStoreFile(path);
    resolvedPath_ = file.resolved;
    if (!file.problem.empty()) {
        readOnlyReason_ = file.problem;
        log("KeyValueStore: %s; it is not opened and nothing is created beside it, so nothing is "
            "saved and values are kept in memory only",
            file.problem.c_str());
        return false;
    }

    // Nothing is written before the file has been checked and read, so a file set aside keeps
    // its bytes exactly and a file that cannot be written keeps them too.
    Failure failure;
    if (connect(Access::ReadWrite, failure)) {
        Failure checked;
        Failure read;
        bool sound = check(checked);
        if (!sound && lacksSharedMemory(checked.code)) {
            // A file on a write-ahead log on a disk with no room for the log's shared-memory
            // file: it moves to a rollback journal, which needs none.
            log("KeyValueStore: no shared-memory file can be made beside %s (%s); it moves to a "
                "rollback journal",
                path.c_str(), checked.message.c_str());
            checked = Failure{};
            sound = moveToJournalWithoutSharedMemory(checked) && check(checked);
        }
        // Read even when the check failed: what a damaged file still yields is carried over.
        bool complete = (sound || meansDamagedFile(checked.code)) && readAll(values, read);
        if (sound && complete) {
            valuesRead_ = true;
            Failure writing;
            if (makeWritable(values, writing)) return true;
            close();
            readOnlyReason_ = writing.message;
            retryLater_ = passes(writing.code);
            if (!saidBefore())
                log("KeyValueStore: cannot write database %s (%s); its %zu values are used for "
                    "this run, %s",
                    path.c_str(), writing.message.c_str(), values.size(),
                    retryLater_
                        ? "nothing is saved yet, and writing is tried again at later flushes"
                        : "nothing is saved, and the file is left as it is");
            return false;
        }
        if (!sound && meansDamagedFile(checked.code)) return recoverDamaged(values, checked);
        if (sound && meansDamagedFile(read.code)) return recoverDamaged(values, read);
        failure = sound ? read : checked;
    }
    close();
    values.clear();
    if (meansDamagedFile(failure.code) && pathExists(path)) return recoverDamaged(values, failure);
    return readWithoutWriting(values, failure);
}

// The file could not be opened for writing, for a reason that is not damage: read it without
// writing anything, and leave it as it is.
bool StoreDatabase::readWithoutWriting(StoreValues& values, Failure& failure) {
    readOnlyReason_ = failure.message;
    retryLater_ = passes(failure.code);
    if (pathExists(path_)) {
        Failure again;
        const int first = failure.code & 0xff;
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            // A lock that kept the first connection from reading keeps this one out too:
            // asking again would only wait once more.
            if (first == SQLITE_BUSY || first == SQLITE_LOCKED) break;
            // Without locks only where none can be taken (no lock or shared-memory file can be
            // made beside it); a file busy in another program is not read under its writes.
            const int refused = again.code & 0xff;
            if (access == Access::Immutable && refused != SQLITE_CANTOPEN &&
                refused != SQLITE_READONLY)
                break;
            again = Failure{};
            values.clear();
            if (connect(access, again) && check(again) && readAll(values, again)) {
                close();
                valuesRead_ = true;
                if (!saidBefore())
                    log("KeyValueStore: cannot write database %s (%s); its %zu values are used for "
                        "this run, %s",
                        path_.c_str(), failure.message.c_str(), values.size(),
                        retryLater_ ? "nothing is saved yet, and writing is tried again at later "
                                      "flushes"
                                    : "nothing is saved, and the file is left as it is");
                return false;
            }
            close();
        }
        values.clear();
        if (!retryLater_) {
            log("KeyValueStore: cannot use database %s (%s); it is left as it is, and values are "
                "kept in memory only",
                path_.c_str(), failure.message.c_str());
        } else if (!saidBefore()) {
            // Held by another program: its values are read when it opens, not shown as absent
            // for good.
            log("KeyValueStore: cannot read database %s now (%s); it is left as it is, values "
                "are kept in memory only until it opens, and opening is tried again at later "
                "flushes",
                path_.c_str(), failure.message.c_str());
        }
        return false;
    }
    if (saidBefore()) return false;
    log("KeyValueStore: cannot create database %s (%s); values are kept in memory only%s",
        path_.c_str(), failure.message.c_str(),
        retryLater_ ? ", and creating it is tried again at later flushes" : "");
    return false;
}

bool StoreDatabase::recoverDamaged(StoreValues& values, const Failure& damage) {
    close();
    log("KeyValueStore: database %s is damaged (%s); %zu values could still be read; setting it "
        "aside",
        path_.c_str(), damage.message.c_str(), values.size());
    if (!setAside()) {
        readOnlyReason_ = "the damaged file could not be moved aside";
        log("KeyValueStore: could not move %s aside; values are kept in memory only",
            path_.c_str());
        return false;
    }
    Failure again;
    if (connect(Access::ReadWrite, again) && makeWritable({}, again)) {
        valuesRead_ = true;
        if (values.empty()) return true;
        if (writeBatch(values, again)) {
            log("KeyValueStore: %zu values carried into the new database %s", values.size(),
                path_.c_str());
            return true;
        }
    }
    close();
    readOnlyReason_ = again.message;
    log("KeyValueStore: cannot create a new database %s (%s); values are kept in memory only",
        path_.c_str(), again.message.c_str());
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

bool StoreDatabase::connect(Access access, Failure& failure) {
    close();
    int rc = SQLITE_OK;
    switch (access) {
        case Access::ReadWrite:
            rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
            break;
        case Access::ReadOnly:
            rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
            break;
        case Access::Immutable:
            // A file in a folder where no lock or shared-memory file can be made.
            rc = sqlite3_open_v2(uriFor(path_).c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            break;
    }
    if (rc != SQLITE_OK) {
        failure.code = rc;
        failure.message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyWaitMilliseconds);
    return true;
}

bool StoreDatabase::check(Failure& failure) {
    // A garbage file opens fine and only fails at the first read, so check before anything else.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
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
        return true;
    }
    failure.code = rc;
    failure.message = sqlite3_errmsg(db_);
    sqlite3_finalize(check);
    return false;
}

// Reads the table kv, whatever its shape: the columns "key" and "value" when it has them, else
// its first two. A value is read through its blob handle, only up to kValueReadLimit bytes, so a
// huge one is never loaded whole. On a failure midway the values read so far stay in values.
bool StoreDatabase::readAll(StoreValues& values, Failure& failure) {
    shape_ = Shape::Missing;
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    {
        sqlite3_stmt* info = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &info, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(info);
            if (rc != SQLITE_ROW) break;
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            columns.emplace_back(name ? name : "");
            if (columns.back() == "key" && sqlite3_column_int(info, 5) == 1) keyIsPrimary = true;
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE) {
            failure.code = rc;
            failure.message = sqlite3_errmsg(db_);
            return false;
        }
    }
    if (columns.empty()) return true;  // a new file: nothing stored yet

    auto has = [&](const char* name) {
        return std::find(columns.begin(), columns.end(), name) != columns.end();
    };
    shape_ = columns.size() == 2 && has("key") && has("value") && keyIsPrimary ? Shape::Ours
                                                                               : Shape::Foreign;
    if (columns.size() < 2 && !(has("key") && has("value"))) {
        log("KeyValueStore: table kv of %s has a single column; nothing to read", path_.c_str());
        return true;
    }
    const std::string keyColumn = has("key") ? "key" : columns[0];
    const std::string valueColumn = has("value") ? "value" : columns[1];
    if (shape_ == Shape::Foreign) {
        log("KeyValueStore: table kv of %s has another shape; reading \"%s\" as keys and \"%s\" "
            "as values",
            path_.c_str(), keyColumn.c_str(), valueColumn.c_str());
    }
    const std::string k = sqlName(keyColumn);
    const std::string v = sqlName(valueColumn);
    // typeof() and the integer branch never load a long value; later rows win over earlier ones
    // of the same key, as the last one written would.
    const std::string sql = "SELECT rowid, " + k + ", typeof(" + v + "), CASE WHEN typeof(" + v +
                            ") = 'integer' THEN " + v + " END FROM kv ORDER BY rowid";
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr);
    sqlite3_blob* blob = nullptr;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select);
        if (rc != SQLITE_ROW) break;
        const sqlite3_int64 rowid = sqlite3_column_int64(select, 0);
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        if (!key) continue;
        std::string name(key, static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        if (type == "integer") {
            sqlite3_int64 number = sqlite3_column_int64(select, 3);
            if (number < INT_MIN || number > INT_MAX) {
                log("KeyValueStore: value of %s is out of range; ignored", name.c_str());
                continue;
            }
            values[name] = static_cast<int>(number);
        } else if (type == "null") {
            values[name] = std::vector<uint8_t>();
        } else if (type == "blob" || type == "text") {
            int opened =
                blob ? sqlite3_blob_reopen(blob, rowid)
                     : sqlite3_blob_open(db_, "main", "kv", valueColumn.c_str(), rowid, 0, &blob);
            if (opened != SQLITE_OK) {
                rc = opened;
                break;
            }
            const size_t size = static_cast<size_t>(sqlite3_blob_bytes(blob));
            const size_t kept = std::min(size, kValueReadLimit);
            std::vector<uint8_t> bytes(kept);
            if (kept > 0) {
                int got = sqlite3_blob_read(blob, bytes.data(), static_cast<int>(kept), 0);
                if (got != SQLITE_OK) {
                    rc = got;
                    break;
                }
            }
            if (size > kValueReadLimit) {
                log("KeyValueStore: value of %s is %zu bytes; only the first %zu are read",
                    name.c_str(), size, kValueReadLimit);
            }
            values[name] = std::move(bytes);
        } else {
            log("KeyValueStore: value of %s has an unexpected type (%s); ignored", name.c_str(),
                type.c_str());
        }
    }
    if (rc != SQLITE_DONE) {
        failure.code = rc;
        failure.message = sqlite3_errmsg(db_);
    }
    if (blob) sqlite3_blob_close(blob);
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

bool StoreDatabase::makeWritable(const StoreValues& values, Failure& failure) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        failure.code = SQLITE_READONLY;
        failure.message = "the file is read-only";
        return false;
    }
    if (shape_ == Shape::Missing && !execute(kCreateTable, failure)) return false;
    if (shape_ == Shape::Foreign && !moveForeignTable(values, failure)) return false;
    shape_ = Shape::Ours;
    if (!prepareUpsert(failure)) return false;
    // Write-ahead log rather than a rollback journal: a commit is one append and one sync of
    // the log, against three or four syncs with a journal, several times faster in
    // bench/store_flush_bench (a best score is saved in the middle of play, so this is frame
    // time). FULL syncs the log at every commit, so a flush that returned survives a crash, and
    // a crash at any moment leaves the last committed state. A file that cannot take the log
    // (a full disk) stays on its rollback journal: slower, but it saves.
    //
    // Not in the browser: there the files live in memory and reach the browser's storage as
    // copies of those that changed, read one by one across frames, so a log and the database it
    // belongs to could be kept from two different commits (a commit that folded the log in
    // between). A rollback journal is gone again at the end of every commit, so any copy holds
    // one whole commit; and with no disk to sync there, it costs nothing more.
    Failure logFailure;
    if (!kWriteAheadLog) {
        if (journalMode() == "wal" && !execute("PRAGMA journal_mode=DELETE", failure)) {
            sqlite3_finalize(upsert_);
            upsert_ = nullptr;
            return false;
        }
    } else if (!noRoomForLog_ && !execute("PRAGMA journal_mode=WAL", logFailure) &&
               (logFailure.code & 0xff) != SQLITE_FULL) {
        failure = logFailure;
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
        return false;
    }
    if (kWriteAheadLog && !noRoomForLog_ && journalMode() != "wal") {
        log("KeyValueStore: %s cannot take a write-ahead log (%s); it keeps its rollback journal",
            path_.c_str(),
            logFailure.message.empty() ? journalMode().c_str() : logFailure.message.c_str());
    }
    // The log is folded back into the database every few pages, so it stays small and each
    // flush writes over it in place from its start; the size limit gives back what a larger
    // flush (or a log left by an older build) made it grow by. Folding it in at every commit
    // would cost three times as much (bench/store_flush_bench), and cutting it to a size below
    // its usual one twice: a file that grows again at every commit makes each sync slower. A
    // full disk that the log still fills is handled in write().
    const std::string settings = "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=" +
                                 std::to_string(kLogCheckpointPages) +
                                 "; PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit) +
                                 ";";
    if (!execute(settings.c_str(), failure)) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
        return false;
    }
    return true;
}

// A table kv of another shape (no key constraint, other columns) is kept under another name,
// and a table of ours takes its place holding the values read from it, in one transaction.
bool StoreDatabase::moveForeignTable(const StoreValues& values, Failure& failure) {
    std::string kept;
    for (int n = 1;; ++n) {
        kept = "kv_previous_" + std::to_string(n);
        sqlite3_stmt* probe = nullptr;
        sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = ?1", -1, &probe, nullptr);
        sqlite3_bind_text(probe, 1, kept.c_str(), -1, SQLITE_TRANSIENT);
        bool taken = sqlite3_step(probe) == SQLITE_ROW;
        sqlite3_finalize(probe);
        if (!taken) break;
    }
    const std::string move =
        "BEGIN IMMEDIATE; ALTER TABLE kv RENAME TO " + sqlName(kept) + "; " + kCreateTable + ";";
    if (!execute(move.c_str(), failure)) {
        if (!sqlite3_get_autocommit(db_)) {
            Failure ignored;
            execute("ROLLBACK", ignored);
        }
        return false;
    }
    int rc =
        sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert_, nullptr);
    bool ok = rc == SQLITE_OK;
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        if (const int* number = std::get_if<int>(&it->second)) {
            sqlite3_bind_int64(upsert_, 2, *number);
        } else {
            const auto& bytes = std::get<std::vector<uint8_t>>(it->second);
            if (bytes.empty())
                sqlite3_bind_zeroblob(upsert_, 2, 0);
            else
                sqlite3_bind_blob(upsert_, 2, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
        }
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
    }
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (!ok || !execute("COMMIT", failure)) {
        if (!ok) {
            failure.code = sqlite3_errcode(db_);
            failure.message = sqlite3_errmsg(db_);
        }
        Failure ignored;
        if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK", ignored);
        return false;
    }
    log("KeyValueStore: the old table of %s is kept as %s; its %zu values are in a new table kv",
        path_.c_str(), kept.c_str(), values.size());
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
