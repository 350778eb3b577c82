// The store's file held by another process: at launch and in the middle of a run. The store
// reads what it can, never waits more than a few milliseconds for the lock, keeps the run's
// changes, and once the other process lets go it opens the file, takes what it could not read
// before (without writing defaults over it) and saves the run's changes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/OtherProcess.h"
#include "engine/storage/RollbackJournal.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using eng::StoreValue;
using testing_support::LogCapture;
using testing_support::OtherProcess;
using testing_support::TempDir;

namespace {

// Adds up the time SQLite asks to sleep in this process: its busy handler waits for a lock by
// sleeping through the file layer, so this is how long the store was willing to block, counted
// without a clock.
class SleepCount {
public:
    SleepCount() {
        sqlite3_initialize();
        real() = sqlite3_vfs_find(nullptr);
        vfs_ = *real();
        vfs_.zName = "sleep-count";
        vfs_.pNext = nullptr;
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            total() += microseconds;
            return real()->xSleep(real(), microseconds);
        };
        total() = 0;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SleepCount() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real(), 1);
    }
    SleepCount(const SleepCount&) = delete;
    SleepCount& operator=(const SleepCount&) = delete;
    long long milliseconds() const { return total() / 1000; }

private:
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static long long& total() {
        static long long microseconds = 0;
        return microseconds;
    }
    sqlite3_vfs vfs_{};
};

int integerOf(const StoreValue& value) {
    const int* number = std::get_if<int>(&value);
    return number ? *number : 0;
}

void makeStore(const std::string& path, bool rollbackJournal) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("gembest", 490);
        store.setIntegerForKey("classicbest", 900);
        store.setIntegerForKey("soundeffect", 0);
        ASSERT_TRUE(store.flush());
    }
    if (rollbackJournal) {
        ASSERT_TRUE(testing_support::useRollbackJournal(path));
    }
}

}  // namespace

TEST(KeyValueStoreLock, AFileHeldByAnotherProcessIsReadWhenItCanBeAndSavedOnceLetGo) {
    struct Case {
        const char* name;
        bool rollbackJournal;
        const char* hold;      // what the other process runs and keeps open
        bool readableAtOnce;   // its values can be read while it holds the file
        bool openedWhileHeld;  // and it opens for writing then
    };
    const Case cases[] = {
        {"write-ahead log, another process in the middle of a write", false,
         "BEGIN IMMEDIATE; UPDATE kv SET value = value WHERE key = 'gembest';", true, true},
        {"write-ahead log held exclusively", false,
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
         "UPDATE kv SET value = value WHERE key = 'gembest';",
         false, false},
        {"rollback journal held exclusively", true, "BEGIN EXCLUSIVE;", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        makeStore(path, c.rollbackJournal);
        OtherProcess other(path, c.hold);
        ASSERT_TRUE(other.holding());

        SleepCount sleeps;
        LogCapture logs;
        KeyValueStore store;
        // The higher best wins when the stored values come late.
        store.setMergeRule("classicbest", [](const StoreValue& stored, const StoreValue& mine) {
            return StoreValue(std::max(integerOf(stored), integerOf(mine)));
        });
        int told = 0;
        store.setStoredValuesListener(this, [&] { ++told; });
        EXPECT_EQ(store.open(path), c.openedWhileHeld);
        EXPECT_EQ(store.getIntegerForKey("gembest", -1), c.readableAtOnce ? 490 : -1);
        EXPECT_GE(logs.count({"KeyValueStore", path}), c.openedWhileHeld ? 0 : 1);

        // The run goes on while the file is held: its flushes fail at once and keep the changes.
        store.setIntegerForKey("classicbest", 800);
        store.setIntegerForKey("fresh", 1);
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.retry());
        EXPECT_TRUE(store.needsRetry());
        EXPECT_EQ(store.pendingChanges(), 2u);
        // Seven tries in all, each waiting at most the store's short wait: never a frozen frame.
        std::printf("%s: %lld ms of waiting for the lock over 7 tries\n", c.name,
                    sleeps.milliseconds());
        EXPECT_LE(sleeps.milliseconds(), 7 * 12) << "waited for the lock";

        ASSERT_TRUE(other.letGo());
        EXPECT_TRUE(store.flush());
        EXPECT_TRUE(store.isOpen());
        EXPECT_FALSE(store.needsRetry());
        EXPECT_EQ(store.pendingChanges(), 0u);
        // What could not be read before is there now, not a default written over it.
        EXPECT_EQ(store.getIntegerForKey("gembest", -1), 490);
        EXPECT_EQ(store.getIntegerForKey("soundeffect", 1), 0);
        // Read at once, 900 was in view and the run's 800 is its own choice; read late, the
        // rule keeps the higher one.
        const int classic = c.readableAtOnce ? 800 : 900;
        EXPECT_EQ(store.getIntegerForKey("classicbest", 0), classic);
        EXPECT_EQ(told, c.readableAtOnce ? 0 : 1);
        store.reset();

        KeyValueStore reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.getIntegerForKey("gembest", -1), 490);
        EXPECT_EQ(reader.getIntegerForKey("classicbest", 0), classic);
        EXPECT_EQ(reader.getIntegerForKey("soundeffect", 1), 0);
        EXPECT_EQ(reader.getIntegerForKey("fresh", 0), 1);
    }
}

// The run ends while the file is still held: closing tries once more, without waiting, and the
// file is left whole for the next launch.
TEST(KeyValueStoreLock, ClosingWhileTheFileIsHeldLeavesItWhole) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    makeStore(path, true);
    {
        OtherProcess other(path, "BEGIN EXCLUSIVE;");
        ASSERT_TRUE(other.holding());
        SleepCount sleeps;
        KeyValueStore store;
        EXPECT_FALSE(store.open(path));
        store.setIntegerForKey("classicbest", 1000);
        store.close();
        EXPECT_LE(sleeps.milliseconds(), 2 * 12);
    }
    KeyValueStore reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.getIntegerForKey("gembest", -1), 490);
    EXPECT_EQ(reader.getIntegerForKey("classicbest", 0), 900);
}
