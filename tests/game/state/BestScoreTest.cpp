// New best scores: stored, reported to the board's leaderboard, in each setter's own order.

#include <cstring>
#include <optional>

#include "game/platform/JavaUtilsHost.h"
#include "game/state/GameStateFixture.h"
#include "platform/BriselPuzzleGlobalPlatform.h"

namespace {

using BestScores = GameStateFixture;

// One row per board, so both table tests run the same body for each setter through the member
// pointer. savedBeforeReport says whether the store must already hold the new score at the moment
// the report goes out.
struct SetterCase {
    const char* board;
    void (GameManage::*setBest)(int);
    int slot;
    const char* leaderboard;
    bool savedBeforeReport;
};

// Reads the best score from the store, not from the game's memory. A value that is not exactly one
// record long gives nullopt, which keeps "nothing saved" apart from a saved 0.
std::optional<int32_t> storedBest(int slot) {
    auto bytes = eng::KeyValueStore::instance().getDataForKey("data");
    if (bytes.size() != sizeof(PlayerRecord)) return std::nullopt;
    PlayerRecord r;
    std::memcpy(r.data(), bytes.data(), sizeof r);
    return r[slot];
}

const SetterCase kSetters[] = {
    {"classic", &GameManage::setGameMaxScore, PlayerSlot::kClassicBest,
     BriselPuzzleGlobalPlatform::classicLeaderboard(), true},
    {"hexagonal", &GameManage::setHexGameMaxScore, PlayerSlot::kHexBest,
     BriselPuzzleGlobalPlatform::hexLeaderboard(), false},
    {"gem", &GameManage::setGemGameMaxScore, PlayerSlot::kGemBest,
     BriselPuzzleGlobalPlatform::gemLeaderboard(), false},
};

TEST_F(BestScores, HigherScoreIsStoredAndReportedToItsLeaderboard) {
    for (const auto& c : kSetters) {
        SCOPED_TRACE(c.board);
        reopenFresh();
        resetGameState();
        // Distinct values in every slot, so a setter that writes the wrong one shows in the
        // whole-record comparison.
        const PlayerRecord before = {1, 100, 200, 300, 5};
        game().playerData = before;
        // The old record has to be in the store first, so that a report sent before saving finds
        // the old score there and not nullopt.
        game().saveData();

        JavaUtilsHost host;
        std::optional<int32_t> storedWhenReported;
        eng::JavaHostRegistry::instance().add(BriselPuzzleGlobalPlatform::kJavaClass, "reportScore",
                                              "(Ljava/lang/String;I)V",
                                              [&](const std::vector<eng::JavaArg>& args) {
                                                  host.calls.push_back({"reportScore", "", args});
                                                  // Runs inside the setter, so it catches what the
                                                  // store holds midway through the call.
                                                  storedWhenReported = storedBest(c.slot);
                                              });

        (game().*c.setBest)(1000);

        PlayerRecord expected = before;
        expected[c.slot] = 1000;
        EXPECT_EQ(game().playerData, expected);
        EXPECT_EQ(storedBest(c.slot), 1000);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].args,
                  (std::vector<eng::JavaArg>{std::string(c.leaderboard), 1000}));
        // For the classic board the report must find 1000 already stored; for the hexagonal one it
        // still finds 200, and for gem 300.
        EXPECT_EQ(storedWhenReported, c.savedBeforeReport ? 1000 : before[c.slot])
            << "order of saving and reporting";
    }
}

TEST_F(BestScores, EqualOrLowerScoreChangesNothingAndReportsNothing) {
    for (const auto& c : kSetters) {
        // 500 ties with the current best and 499 falls just short of it.
        for (int score : {500, 499, 0, -3}) {
            SCOPED_TRACE(::testing::Message() << c.board << " " << score);
            reopenFresh();
            resetGameState();
            // Set in memory only: the fresh store has no record, so any save by the setter would
            // turn the nullopt expected below into a value.
            game().playerData[c.slot] = 500;
            JavaUtilsHost host;
            int flushes = 0;
            eng::KeyValueStore::instance().setFlushListener([&] { ++flushes; });

            (game().*c.setBest)(score);

            EXPECT_EQ(game().playerData[c.slot], 500);
            EXPECT_TRUE(host.calls.empty());
            EXPECT_EQ(flushes, 0);
            EXPECT_EQ(storedBest(c.slot), std::nullopt);
        }
    }
}

// With no Java part to report to, the best score is still stored.
TEST_F(BestScores, StoredEvenWithoutTheJavaPart) {
    game().setHexGameMaxScore(42);
    // Reopening the same file proves the score reached the disk.
    reopenStore(storePath());
    EXPECT_EQ(storedBest(PlayerSlot::kHexBest), 42);
}

}  // namespace
