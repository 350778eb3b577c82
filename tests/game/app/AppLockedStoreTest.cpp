// The app launched while another process holds its store: frames go on, and within about a
// second of frames after the other process lets go, the stored best scores are the ones shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/scene/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/OtherProcess.h"
#include "engine/storage/RollbackJournal.h"
#include "game/app/AppFixture.h"

namespace {

using AppLockedStore = AppFixture;

TEST_F(AppLockedStore, TheStoredBestsShowSoonAfterTheOtherProcessLetsGo) {
    auto& store = eng::KeyValueStore::instance();
    PlayerRecord player{0, 700, 440, 490, 0};
    store.setDataForKey("data", player.data(), sizeof player);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(testing_support::useRollbackJournal(storePath()));
    testing_support::OtherProcess other(storePath(), "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(store.open(storePath()));
    launch();
    stepFrames(10);
    EXPECT_EQ(game().getGemGameMaxScore(), 0) << "nothing can be read yet";
    EXPECT_TRUE(director().getScheduler().isScheduled("store-retry", &app()));

    ASSERT_TRUE(other.letGo());
    stepFrames(60);
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(game().getGameMaxScore(), 700);
    EXPECT_EQ(game().getHexGameMaxScore(), 440);
    EXPECT_EQ(game().getGemGameMaxScore(), 490);
    EXPECT_FALSE(director().getScheduler().isScheduled("store-retry", &app()))
        << "retries go on after the store opened";
}

TEST_F(AppLockedStore, AStoreThatOpensAtLaunchSchedulesNoRetry) {
    launch();
    stepFrames(2);
    EXPECT_FALSE(director().getScheduler().isScheduled("store-retry", &app()));
}

}  // namespace
