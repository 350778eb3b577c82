/*
 * Checks the key-value store through its public calls against real SQLite files: values set in
 * memory, written by a flush or on closing, then read back after a reopen. Each test works in its
 * own temporary folder, so file names can repeat without clashing. The later tests put something
 * in the store's way: damaged bytes, an earlier set-aside copy, a path that cannot exist, another
 * connection's lock. They check both what the store answers and what is left on disk. The damage
 * helpers build on one shared database maker, whose values the damage test looks for again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using testing_support::LogCapture;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Bytes fixed by size and seed, wrapping at 256: seed 1 starts 31, 38, 45. A test can therefore
// rebuild the expected bytes instead of keeping them.
std::vector<uint8_t> pattern(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    return bytes;
}

}  // namespace

TEST(KeyValueStore, EveryValueSurvivesReopen) {
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    // Keys are outside input: quotes and SQL in them must be stored as plain text.
    const std::vector<std::pair<std::string, int>> integers = {
        {"soundeffect", 1},  {"negative", -7}, {"min", INT_MIN},
        {"max", INT_MAX},    {"it's", 3},      {"x'); DROP TABLE kv; --", 4},
        {"Schlüssel 键", 5},
    };
    // A different seed for each record, so records swapped between keys would not compare equal;
    // the zero bytes would show a value cut at its first null.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> blobs = {
        {"data", pattern(20, 1)},
        {"matrixdata", pattern(780, 2)},
        {"gemmatrixdata", pattern(432, 3)},
        {"zeros", std::vector<uint8_t>(16, 0)},
    };
    {
        // Nothing here calls close: leaving the scope destroys the store, and that is what must
        // write "late".
        KeyValueStore store;
        ASSERT_TRUE(store.open(path));
        for (const auto& [key, value] : integers) store.setIntegerForKey(key, value);
        for (const auto& [key, value] : blobs) store.setDataForKey(key, value.data(), value.size());
        store.setDataForKey("empty", nullptr, 0);
        EXPECT_TRUE(store.flush());
        // Changed after the flush: close must still write it rather than drop it.
        store.setIntegerForKey("late", 42);
    }
    // A new object has none of the first one's memory, so the values below must come from the
    // file.
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    // The fallback 99 is not among the stored integers, so a missing key cannot pass for a stored
    // one.
    for (const auto& [key, value] : integers)
        EXPECT_EQ(store.getIntegerForKey(key, 99), value) << key;
    for (const auto& [key, value] : blobs) EXPECT_EQ(store.getDataForKey(key), value) << key;
    EXPECT_EQ(store.getIntegerForKey("late", 0), 42);
    EXPECT_TRUE(store.getDataForKey("empty").empty());
    EXPECT_EQ(store.getIntegerForKey("absent", 17), 17);
    EXPECT_TRUE(store.getDataForKey("absent").empty());
    // A key holds one kind of value; reading it as the other kind gives the absent answer.
    EXPECT_TRUE(store.getDataForKey("max").empty());
    EXPECT_EQ(store.getIntegerForKey("data", -3), -3);

    // Both keys already exist in the file: the new values must replace the old rows, and the
    // two-byte value must not keep a tail of the former 20 bytes.
    store.setIntegerForKey("max", 5);
    store.setDataForKey("data", "ab", 2);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("max", 0), 5);
    EXPECT_EQ(store.getDataForKey("data"), (std::vector<uint8_t>{'a', 'b'}));
}

TEST(KeyValueStore, FlushWritesOnlyChangesAndTellsTheListener) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("s.sqlite")));
    int flushes = 0;
    store.setFlushListener([&] { ++flushes; });

    auto record = pattern(780, 5);
    store.setDataForKey("matrixdata", record.data(), record.size());
    store.setIntegerForKey("soundmusic", 0);
    // The count goes by changed key, not by bytes: one record and one integer make 2.
    EXPECT_EQ(store.pendingChanges(), 2u);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.pendingChanges(), 0u);
    // The same bytes again are no change, but the flush is still reported.
    store.setDataForKey("matrixdata", record.data(), record.size());
    // Zero over a stored zero: equality with the held value decides, not whether the setter was
    // called.
    store.setIntegerForKey("soundmusic", 0);
    EXPECT_EQ(store.pendingChanges(), 0u);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(flushes, 2);
}

TEST(KeyValueStore, OpensTheDefaultFileInTheWritableDirectoryOnFirstUse) {
    TempDir dir;
    // The writable folder belongs to a shared instance, so it is remembered here and put back
    // below for whatever runs later.
    std::string previous = eng::FileUtils::instance().writablePath();
    eng::FileUtils::instance().setWritablePath(dir.path());
    {
        KeyValueStore store;
        // No open call comes first: this read itself makes the store open its default file.
        EXPECT_EQ(store.getIntegerForKey("isRated", 0), 0);
        store.setIntegerForKey("isRated", 2);
        store.flush();
        EXPECT_EQ(store.path(), dir.file(KeyValueStore::kDefaultFileName));
    }
    eng::FileUtils::instance().setWritablePath(previous);
    EXPECT_TRUE(std::filesystem::exists(dir.file("UserDefault.sqlite")));
    KeyValueStore store;
    store.open(dir.file("UserDefault.sqlite"));
    EXPECT_EQ(store.getIntegerForKey("isRated", 0), 2);
}

TEST(KeyValueStore, ResetWritesWhatIsPendingClosesAndForgetsTheFlushListener) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.file("s.sqlite")));
    int flushes = 0;
    store.setFlushListener([&] { ++flushes; });
    store.setIntegerForKey("soundmusic", 3);

    store.reset();
    EXPECT_FALSE(store.isOpen());
    // Zero alone could also mean the change was dropped; reading 3 after the reopen shows it was
    // written.
    EXPECT_EQ(store.pendingChanges(), 0u);
    ASSERT_TRUE(store.open(dir.file("s.sqlite")));
    EXPECT_EQ(store.getIntegerForKey("soundmusic", 0), 3);
    store.setIntegerForKey("soundmusic", 4);
    EXPECT_TRUE(store.flush());
    // Still zero after both the write made by reset and the explicit flush, so neither reached the
    // old listener.
    EXPECT_EQ(flushes, 0);
}

namespace {

// A real database holding one value, then damaged in the given way.
using Damage = void (*)(const std::string& path);

// The store is destroyed on return, so the file is closed before a caller alters its bytes. The
// 4000-byte value is longer than the 2048 bytes a read gives back.
void makeDatabase(const std::string& path) {
    KeyValueStore store;
    store.open(path);
    auto bytes = pattern(4000, 9);
    store.setDataForKey("big", bytes.data(), bytes.size());
    store.setIntegerForKey("old", 1);
    store.flush();
}

void garbage(const std::string& path) {
    writeBytes(path, std::string(3000, 'x'));
}

// 1500 bytes is less than the big value alone, so that value cannot survive whole.
void truncatedDatabase(const std::string& path) {
    makeDatabase(path);
    std::filesystem::resize_file(path, 1500);
}

// Changes one byte in three and keeps the length: byte 100 becomes 1300 mod 256 = 20, byte 103
// becomes 59.
void scribbledPages(const std::string& path) {
    makeDatabase(path);
    std::string bytes = readBytes(path);
    // Keep the 100-byte header so it still opens as a database; wreck the pages after it.
    for (size_t i = 100; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(i * 13);
    writeBytes(path, bytes);
}

}  // namespace

TEST(KeyValueStore, DamagedDatabaseIsSetAsideAndWhatCanBeReadIsCarriedOver) {
    const std::vector<std::pair<const char*, Damage>> cases = {
        {"garbage file", garbage},
        {"truncated database", truncatedDatabase},
        {"scribbled pages", scribbledPages},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        damage(path);
        // Taken before the open, which moves the file away from this path.
        const std::string damagedBytes = readBytes(path);
        ASSERT_FALSE(damagedBytes.empty());

        LogCapture logs;
        KeyValueStore store;
        EXPECT_TRUE(store.open(path));
        EXPECT_EQ(store.setAsidePath(), path + ".corrupt-1");
        EXPECT_TRUE(readBytes(path + ".corrupt-1") == damagedBytes) << "the damaged bytes changed";
        EXPECT_GE(logs.count({"KeyValueStore", path}), 1);

        // What the damaged file still yields is carried over, and never anything else. The big
        // value is read only up to the limit.
        const int old = store.getIntegerForKey("old", -1);
        EXPECT_TRUE(old == -1 || old == 1) << old;
        const std::vector<uint8_t> big = store.getDataForKey("big");
        const std::vector<uint8_t> full = pattern(4000, 9);
        const std::vector<uint8_t> bigRead(full.begin(), full.begin() + 2048);
        // All or nothing: either no value or exactly the first 2048 bytes, never a shorter or
        // altered piece.
        EXPECT_TRUE(big.empty() || big == bigRead);
        store.setIntegerForKey("new", 7);
        EXPECT_TRUE(store.flush());
        store.close();
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("new", 0), 7);
        // Compared with what the first open yielded, not with 1: if "old" was lost, both reads
        // give -1.
        EXPECT_EQ(store.getIntegerForKey("old", -1), old) << "carried into the new file";
        EXPECT_EQ(store.getDataForKey("big"), big);
        // The path tells of the latest open only; this one met a sound file.
        EXPECT_TRUE(store.setAsidePath().empty());
    }
}

TEST(KeyValueStore, SettingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    // Takes the first number in advance, so the store has to move on to 2.
    writeBytes(path + ".corrupt-1", "first damaged copy");
    writeBytes(path, "not a database, first time");

    KeyValueStore store;
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(store.setAsidePath(), path + ".corrupt-2");
    EXPECT_EQ(readBytes(path + ".corrupt-1"), "first damaged copy");
    EXPECT_EQ(readBytes(path + ".corrupt-2"), "not a database, first time");
}

TEST(KeyValueStore, WithoutAnyDatabaseTheStoreStillWorksInMemory) {
    TempDir dir;
    // A regular file where the database's folder should be: nothing can be created there, and
    // the file in the way is not ours to move.
    writeBytes(dir.file("blocker"), "keep me");
    LogCapture logs;
    KeyValueStore store;
    // The path runs through a regular file, so no folder or database can come to exist there.
    EXPECT_FALSE(store.open(dir.file("blocker/UserDefault.sqlite")));
    EXPECT_GE(logs.count({"KeyValueStore", "memory"}), 1);
    store.setIntegerForKey("soundeffect", 0);
    EXPECT_EQ(store.getIntegerForKey("soundeffect", 1), 0);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.pendingChanges(), 1u);  // not lost: a later flush may still write it
    EXPECT_EQ(readBytes(dir.file("blocker")), "keep me");
}

TEST(KeyValueStore, ADatabaseBusyInAnotherConnectionIsLeftAloneRatherThanSetAside) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    {
        KeyValueStore store;
        store.open(path);
        store.setIntegerForKey("kept", 5);
        store.flush();
    }
    // Another program holds the database exclusively: busy is not damage.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The locking mode has to be set before the transaction starts: with a write-ahead log, BEGIN
    // EXCLUSIVE alone would still let other connections read.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture logs;
        KeyValueStore store;
        EXPECT_FALSE(store.open(path));
        EXPECT_TRUE(store.setAsidePath().empty());
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
        EXPECT_EQ(logs.count({"KeyValueStore", "memory"}), 1);
        EXPECT_EQ(store.getIntegerForKey("kept", -1), -1);  // not readable now, but not lost
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a commit keeps the file lock; closing the connection releases it,
    // so this must come before the store opens again.
    sqlite3_close(other);
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("kept", -1), 5);
}
