// The game's records over a store another process holds at launch: nothing stored shows as 0
// once the file can be read, the run's new best is kept, the higher best wins, and a saved game
// of a board the run never played is not erased by the run's empty one.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/OtherProcess.h"
#include "engine/storage/RollbackJournal.h"
#include "game/state/GameStateFixture.h"

using testing_support::OtherProcess;

namespace {

class LockedStoreTest : public GameStateFixture {
protected:
    // The records another launch left: bests 700 (classic), 440 (hexagonal), 490 (gem), a
    // reserved slot, and a hexagonal game in progress; on a rollback journal.
    void storeEarlierLaunch() {
        PlayerRecord player{11, 700, 440, 490, 0};
        MatrixRecord matrix = initialMatrixRecord();
        matrix[MatrixSlot::kHexCells + 40] = 3;
        matrix[MatrixSlot::kHexScore] = 55;
        auto& store = eng::KeyValueStore::instance();
        store.setDataForKey("data", player.data(), sizeof player);
        store.setDataForKey("matrixdata", matrix.data(), sizeof matrix);
        store.setIntegerForKey("soundmusic", 0);
        ASSERT_TRUE(store.flush());
        store.close();
        ASSERT_TRUE(testing_support::useRollbackJournal(storePath()));
    }
};

}  // namespace

TEST_F(LockedStoreTest, StoredBestsShowOnceTheFileIsLetGoAndTheRunsBestIsKept) {
    storeEarlierLaunch();
    auto& store = eng::KeyValueStore::instance();
    OtherProcess other(storePath(), "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(other.holding());

    // Launch: nothing can be read yet.
    EXPECT_FALSE(store.open(storePath()));
    game().loadData();
    game().loadSwitches();
    EXPECT_EQ(game().getGemGameMaxScore(), 0);
    EXPECT_TRUE(store.needsRetry());

    // The run plays a classic game, beats 700 with 800 and saves; nothing can be written yet.
    game().playerMatrixData[MatrixSlot::kClassicCells] = 2;
    game().playerMatrixData[MatrixSlot::kClassicScore] = 30;
    game().setGameMaxScore(800);
    game().setHexGameMaxScore(100);  // below the stored 440, unseen yet
    EXPECT_EQ(store.pendingChanges(), 3u);

    ASSERT_TRUE(other.letGo());
    EXPECT_TRUE(store.retry());

    // What the player sees now.
    EXPECT_EQ(game().getGameMaxScore(), 800);
    EXPECT_EQ(game().getHexGameMaxScore(), 440);
    EXPECT_EQ(game().getGemGameMaxScore(), 490);
    EXPECT_EQ(game().playerData[PlayerSlot::kReserved0], 11);
    EXPECT_FALSE(game().MusicOn) << "the stored switch";
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kClassicCells], 2) << "the run's classic game";
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kHexCells + 40], 3) << "the stored hex game";
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kHexScore], 55);
    EXPECT_TRUE(game().validHexMatrixData());

    // And what the next launch reads.
    reopenStore(storePath());
    resetGameState();
    game().loadData();
    EXPECT_EQ(game().getGameMaxScore(), 800);
    EXPECT_EQ(game().getHexGameMaxScore(), 440);
    EXPECT_EQ(game().getGemGameMaxScore(), 490);
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kClassicScore], 30);
    EXPECT_EQ(game().playerMatrixData[MatrixSlot::kHexScore], 55);
}
