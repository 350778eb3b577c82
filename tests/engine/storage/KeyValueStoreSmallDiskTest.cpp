// The store on a nearly full disk: a long run of flushes on disks of a few sizes keeps its
// best scores and saved games whenever the disk has room for the database itself, and a disk
// that fills up for a while (a picture, another file) only holds the changes back until room
// comes again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SmallDisk.h"
#include "engine/storage/TestSupport.h"

using eng::KeyValueStore;
using testing_support::LogCapture;
using testing_support::SmallDisk;
using testing_support::TempDir;

namespace {

// What the game writes at each save: the player record (three bests among five integers) and
// the two saved-game records, every byte depending on the round.
struct Round {
    std::vector<uint8_t> player, matrix, gem;
    explicit Round(int round) : player(20), matrix(780), gem(432) {
        for (auto* record : {&player, &matrix, &gem})
            for (size_t i = 0; i < record->size(); ++i)
                (*record)[i] = static_cast<uint8_t>(round * 7 + i * 13);
    }
    void writeTo(KeyValueStore& store) const {
        store.setDataForKey("data", player.data(), player.size());
        store.setDataForKey("matrixdata", matrix.data(), matrix.size());
        store.setDataForKey("gemmatrixdata", gem.data(), gem.size());
    }
    bool storedIn(KeyValueStore& store) const {
        return store.getDataForKey("data") == player &&
               store.getDataForKey("matrixdata") == matrix &&
               store.getDataForKey("gemmatrixdata") == gem;
    }
};

constexpr int kRounds = 330;  // the saves of a long autoplay run

}  // namespace

TEST(KeyValueStoreSmallDisk, ALongRunKeepsItsBestsOnEveryDiskWithRoomForTheDatabase) {
    // The database of these values takes 12 KB; the write-ahead log and its shared-memory file
    // take up to 36 KB and 32 KB more, a rollback journal up to 16 KB while a flush lasts.
    // Below 32 KB not even the rollback journal fits beside the database.
    struct Case {
        long long kilobytes;
        bool keeps;  // every flush lands
    };
    const Case cases[] = {{16, false}, {20, false}, {24, false}, {32, true},
                          {48, true},  {64, true},  {96, true},  {128, true}};
    std::printf("disk KB | flushes saved | last flush on disk | peak KB used\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kilobytes) + " KB");
        TempDir dir;
        const std::string path = dir.file("UserDefault.sqlite");
        int saved = 0;
        long long peak = 0;
        {
            SmallDisk disk(path, c.kilobytes * 1024);
            LogCapture logs;
            KeyValueStore store;
            store.open(path);
            for (int round = 1; round <= kRounds; ++round) {
                Round(round).writeTo(store);
                saved += store.flush() ? 1 : 0;
            }
            store.close();
            peak = disk.peak();
        }
        KeyValueStore reader;
        reader.open(path);
        const bool kept = Round(kRounds).storedIn(reader);
        reader.reset();
        std::printf("%7lld | %7d of %d | %18s | %12lld\n", c.kilobytes, saved, kRounds,
                    kept ? "yes" : "no", peak / 1024);
        EXPECT_LE(peak, c.kilobytes * 1024);
        if (c.keeps) {
            EXPECT_EQ(saved, kRounds);
            EXPECT_TRUE(kept) << "the last flush is not on the disk";
        }
    }
}

TEST(KeyValueStoreSmallDisk, ADiskThatFillsForAWhileHoldsTheChangesBackUntilRoomComes) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.sqlite");
    SmallDisk disk(path, 96 * 1024);
    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    Round(1).writeTo(store);
    ASSERT_TRUE(store.flush());
    // Something else takes the rest of the disk, and the game stores a value larger than the
    // room the store can give back by itself (its log and shared-memory file).
    disk.setBudget(disk.used());
    const std::vector<uint8_t> larger(100 * 1024, 0x5a);
    store.setDataForKey("larger", larger.data(), larger.size());
    for (int round = 2; round <= 40; ++round) {
        Round(round).writeTo(store);
        EXPECT_FALSE(store.flush()) << round;
    }
    EXPECT_EQ(logs.count({"KeyValueStore", path, "later flush"}), 39);
    EXPECT_EQ(store.pendingChanges(), 4u);
    // Room again: the next flush writes what was held back.
    disk.setBudget(512 * 1024);
    Round(41).writeTo(store);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.pendingChanges(), 0u);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(Round(41).storedIn(store));
    // Read back up to the store's read limit.
    EXPECT_EQ(store.getDataForKey("larger"), std::vector<uint8_t>(2048, 0x5a));
}
