// The store on a file it cannot write, on a disk that fills up, on a table of another shape and
// with a value far beyond the read limit: the file is left alone, what can be read is used, the
// log says why nothing is saved, and the last flushed state stays whole.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/FaultyDisk.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/RollbackJournal.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using testing_support::DiskFault;
using testing_support::FaultyDisk;
using testing_support::LogCapture;
using testing_support::readBytes;
using testing_support::TempDir;

namespace {

// Saved by makeStore and compared whole afterwards, so a shortened or altered record shows.
const std::vector<uint8_t> kRecord = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A store holding a best score, a record and a switch, flushed and closed; in rollback-journal
// mode when asked (as a file written by an older build or another tool would be).
void makeStore(const std::string& path, bool rollbackJournal) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("best", 4321);
        store.setIntegerForKey("soundeffect", 0);
        store.setDataForKey("data", kRecord.data(), kRecord.size());
        ASSERT_TRUE(store.flush());
    }
    // Runs after the block above has ended the store's life, so the journal mode is changed
    // without that connection in the way.
    if (rollbackJournal) {
        ASSERT_TRUE(testing_support::useRollbackJournal(path));
    }
}

// Returns "ok" for a sound database and otherwise the first problem SQLite reports. "cannot open"
// also stands when the check cannot be prepared or gives no row. The text is copied into verdict
// before the statement that owns it is finalized, and the handle is closed even after a failed
// open, since SQLite may hand one back then too.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return verdict;
}

// One fault met by a store whose file is in one of the two journal modes. The two last flags
// choose the expectations: which values come back, and whether the open or the first flush reports
// the trouble.
struct FaultCase {
    const char* name;
    DiskFault fault;
    bool rollbackJournal;
    bool readable;    // its values can still be read
    bool seenAtOpen;  // the open finds out; else the first flush does
};

}  // namespace

// Each case saves a store on the healthy disk, notes the file's bytes, then opens, reads, changes
// and flushes it under the fault. Afterwards the bytes must be the same, and a new store on the
// healthy disk must find the first values again.
TEST(KeyValueStoreFaults, AFileThatCannotBeWrittenIsLeftAloneAndItsValuesAreUsed) {
    const FaultCase cases[] = {
        {"read-only file, rollback journal", DiskFault::ReadOnlyFile, true, true, true},
        {"read-only file, write-ahead log", DiskFault::ReadOnlyFile, false, true, true},
        {"read-only folder, rollback journal", DiskFault::ReadOnlyFolder, true, true, true},
        {"read-only folder, write-ahead log", DiskFault::ReadOnlyFolder, false, true, true},
        // A full disk may have room again later: the file opens for writing (on its rollback
        // journal when no log can be made) and the first flush fails.
        {"full disk at start, rollback journal", DiskFault::Full, true, true, false},
        {"full disk at start, write-ahead log", DiskFault::Full, false, true, false},
        {"unreadable file", DiskFault::Unreadable, false, false, true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        makeStore(path, c.rollbackJournal);
        const std::string before = readBytes(path);
        {
            // Made after makeStore, so the file itself was written without faults, and declared
            // before the store, so it outlives the store at the end of this block.
            FaultyDisk disk(path);
            disk.set(c.fault);
            LogCapture logs;
            KeyValueStore store;
            EXPECT_EQ(store.open(path), !c.seenAtOpen);
            EXPECT_EQ(store.readOnlyReason().empty(), !c.seenAtOpen);
            EXPECT_TRUE(store.setAsidePath().empty()) << "not damage: nothing is set aside";
            if (c.readable) {
                EXPECT_EQ(store.getIntegerForKey("best", 0), 4321);
                // The default asked for is 1 and the stored value is 0, so a 0 here can only have
                // come from the file.
                EXPECT_EQ(store.getIntegerForKey("soundeffect", 1), 0);
                EXPECT_EQ(store.getDataForKey("data"), kRecord);
                EXPECT_EQ(logs.count({"KeyValueStore", path, "nothing is saved"}),
                          c.seenAtOpen ? 1 : 0);
            } else {
                EXPECT_EQ(store.getIntegerForKey("best", 0), 0);
                EXPECT_EQ(logs.count({"KeyValueStore", path, "left as it is"}), 1);
            }
            // The game goes on; its flushes fail, are logged once, and keep the changes.
            store.setIntegerForKey("best", 5000);
            EXPECT_FALSE(store.flush());
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(store.getIntegerForKey("best", 0), 5000);
            // Changes are counted by key: "best" was set once and two failed flushes leave it as
            // one pending change, not two.
            EXPECT_EQ(store.pendingChanges(), 1u);
            // A fault known since the open gives one line for both flushes, while on a full disk
            // each failed flush logs its own, hence 2.
            if (c.seenAtOpen) {
                EXPECT_EQ(logs.count({"KeyValueStore", "nothing is saved", "kept in memory"}), 1);
            } else {
                EXPECT_EQ(logs.count({"KeyValueStore", path, "database or disk is full",
                                      "written at a later flush"}),
                          2);
            }
            // Done while the fault is still in force. The 5000 must not reach the file, as the
            // checks below expect the old bytes and 4321.
            store.reset();
        }
        EXPECT_EQ(readBytes(path), before) << "the file was changed";
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
        // A -wal file here would mean the store had switched a rollback-journal file to a
        // write-ahead log. The other cases already use such a log, so they are not checked for it.
        if (c.rollbackJournal) {
            EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        }
        // Once the fault is gone, everything is still there.
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("best", 0), 4321);
        EXPECT_EQ(store.getDataForKey("data"), kRecord);
    }
}

// With real permissions, where they bite (not as root).
TEST(KeyValueStoreFaults, ReadOnlyAndUnreadableFilesByTheirPermissions) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, where file permissions do not bite; the faulty-disk "
                        "cases above stand in for them";
    }
    // folder says whether mode is applied to the folder or to the database file. Mode 0555 on the
    // folder keeps it readable and searchable, so the file can still be opened, but no journal can
    // be created beside it.
    struct Case {
        const char* name;
        bool folder;
        mode_t mode;
        bool readable;
    };
    const Case cases[] = {
        {"read-only file", false, 0444, true},
        {"read-only folder", true, 0555, true},
        {"unreadable file", false, 0000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        makeStore(path, true);
        const std::string before = readBytes(path);
        // Comes after the bytes are read, because mode 0000 would stop this process from reading
        // them too.
        chmod(c.folder ? dir.path().c_str() : path.c_str(), c.mode);
        {
            KeyValueStore store;
            EXPECT_FALSE(store.open(path));
            EXPECT_EQ(store.getIntegerForKey("best", 0), c.readable ? 4321 : 0);
            store.setIntegerForKey("best", 1);
            EXPECT_FALSE(store.flush());
            store.reset();
        }
        // The permissions must be back before the bytes are read and the store is opened again.
        // Only EXPECT checks stand between the two chmod calls, so a failed check cannot return
        // early and skip this step.
        chmod(c.folder ? dir.path().c_str() : path.c_str(), c.folder ? 0755 : 0644);
        EXPECT_EQ(readBytes(path), before);
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("best", 0), 4321);
    }
}

// Three states of "best" tell the steps apart: 4321 from makeStore, 6000 from a flush that
// succeeds, and 7000 set while the disk is full. The file must hold 6000 until space returns and
// 7000 after the next flush.
TEST(KeyValueStoreFaults, AFlushThatCannotWriteIsLoggedAndTheLastFlushStaysWhole) {
    for (bool rollbackJournal : {false, true}) {
        SCOPED_TRACE(rollbackJournal ? "rollback journal" : "write-ahead log");
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        makeStore(path, rollbackJournal);
        FaultyDisk disk(path);
        LogCapture logs;
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("best", 6000);
        ASSERT_TRUE(store.flush());

        disk.set(DiskFault::Full);
        store.setIntegerForKey("best", 7000);
        // Long enough to differ plainly from the 16-byte record, yet under the 2048-byte read
        // limit, so it can be compared whole after reopening.
        std::vector<uint8_t> big(1500, 0xab);
        store.setDataForKey("data", big.data(), big.size());
        EXPECT_FALSE(store.flush());
        EXPECT_GE(logs.count({"KeyValueStore", path}), 1);
        EXPECT_EQ(store.getIntegerForKey("best", 0), 7000) << "the game goes on";

        // What is on disk is the last flush, whole.
        EXPECT_EQ(integrity(path), "ok");
        {
            // A second store reads the file while the first still holds its unsaved changes. Two
            // keys were changed, so 6000 together with the old record shows that no part of the
            // failed flush landed. The result of open is not checked, as only the values matter
            // here.
            KeyValueStore reader;
            reader.open(path);
            EXPECT_EQ(reader.getIntegerForKey("best", 0), 6000);
            EXPECT_EQ(reader.getDataForKey("data"), kRecord);
            reader.reset();
        }
        // Space again: the next flush writes what was kept.
        disk.set(DiskFault::None);
        // The same store is flushed without setting anything again, so this passes only if the
        // failed flush kept both changes.
        EXPECT_TRUE(store.flush());
        // Closing and opening again makes the values below come from the file and not from the
        // store's memory.
        store.close();
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("best", 0), 7000);
        EXPECT_EQ(store.getDataForKey("data"), big);
    }
}

// Each table is built with plain SQLite, so the store meets a layout it did not create. The first
// open must read the values, log the odd shape and accept a new key; the second must find old and
// new values together without converting again.
TEST(KeyValueStoreFaults, ATableOfAnotherShapeIsReadAndKept) {
    struct Case {
        const char* name;
        const char* sql;
        int best;  // what "best" reads as
    };
    // In the first case nothing makes keys unique: "best" is inserted as 1 and then as 4321, and
    // the later row must win.
    const Case cases[] = {
        {"no key constraint, later rows win",
         "CREATE TABLE kv(key TEXT, value); INSERT INTO kv VALUES('best', 1);"
         "INSERT INTO kv VALUES('best', 4321); INSERT INTO kv VALUES('data', x'0102');",
         4321},
        {"other column names",
         "CREATE TABLE kv(k TEXT, v BLOB); INSERT INTO kv VALUES('best', 4321);"
         "INSERT INTO kv VALUES('data', x'0102');",
         4321},
        {"a third column",
         "CREATE TABLE kv(key TEXT PRIMARY KEY, value, stamp); "
         "INSERT INTO kv VALUES('best', 4321, 99); INSERT INTO kv VALUES('data', x'0102', 98);",
         4321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        LogCapture logs;
        {
            KeyValueStore store;
            EXPECT_TRUE(store.open(path));
            EXPECT_TRUE(store.setAsidePath().empty()) << "a readable file is not damaged";
            EXPECT_EQ(store.getIntegerForKey("best", 0), c.best);
            EXPECT_EQ(store.getDataForKey("data"), (std::vector<uint8_t>{1, 2}));
            EXPECT_EQ(logs.count({"KeyValueStore", "another shape"}), 1);
            // A key the old table never held, so reading it back below shows that the file takes
            // writes after the change of shape.
            store.setIntegerForKey("soundmusic", 0);
            EXPECT_TRUE(store.flush());
        }
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("best", 0), c.best);
        EXPECT_EQ(store.getIntegerForKey("soundmusic", 1), 0);
        // The same capture has been listening since before the first open, so a count still at 1
        // means the second open found nothing to move.
        EXPECT_EQ(logs.count({"KeyValueStore", "another shape"}), 1) << "moved once";
        // The old table is kept beside the new one.
        store.close();
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Only the table's existence is tested: the statement fails if there is no such table, and
        // the count itself is not looked at.
        EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM kv_previous_1", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
}

// The peak is a high-water mark that never falls during the process, so the difference between two
// calls shows only growth beyond the earlier peak. Linux reports it in kilobytes.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Puts a 96 MiB blob and a 3000-character text into a saved store. Opening it must give the first
// 2048 bytes of each, leave the other values alone, and raise the peak memory by far less than the
// blob's size.
TEST(KeyValueStoreFaults, AHugeValueIsCutAtTheReadLimitWithoutBeingLoadedWhole) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, false);
    constexpr int kHuge = 96 * 1024 * 1024;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // zeroblob() writes the value page by page, never holding it whole.
        const std::string sql = "INSERT INTO kv VALUES('huge', zeroblob(" + std::to_string(kHuge) +
                                ")); INSERT INTO kv VALUES('text', '" + std::string(3000, 'z') +
                                "');";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Taken after the insert, so memory used to build the file is already part of the peak and is
    // not counted against the open.
    const long before = peakResidentKilobytes();
    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    const long after = peakResidentKilobytes();
    EXPECT_EQ(store.getDataForKey("huge"), std::vector<uint8_t>(2048, 0));
    EXPECT_EQ(store.getDataForKey("text"), std::vector<uint8_t>(2048, 'z'));
    EXPECT_EQ(store.getIntegerForKey("best", 0), 4321);
    EXPECT_EQ(logs.count({"KeyValueStore", "huge", std::to_string(kHuge) + " bytes", "2048"}), 1);
    // Loading the blob whole would add about 98304 kilobytes; the bound of 32768 is a third of
    // that, which leaves room for ordinary use by SQLite.
    EXPECT_LT(after - before, 32 * 1024) << "the value was loaded whole";
    // Left as it is until the game writes the key.
    store.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // For a blob, length() gives its size in bytes. The full 100663296 shows that closing the
    // store did not write the 2048-byte cut back over the value.
    sqlite3_prepare_v2(db, "SELECT length(value) FROM kv WHERE key = 'huge'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), kHuge);
    sqlite3_finalize(s);
    sqlite3_close(db);
}
