// A --seed deals the same pieces, launch after launch and build after build: the pieces below are
// what the program dealt for seed 2024 when its boards drew from the C library's rand(), before
// the game's generator held a state of its own.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace {

using Pieces = std::vector<std::pair<int, int>>;  // (group, variant) in list order

Pieces piecesOf(const nlohmann::json& board) {
    Pieces pieces;
    for (const nlohmann::json& p : board["pieces"])
        pieces.emplace_back(p["group"].get<int>(), p["variant"].get<int>());
    return pieces;
}

struct FirstDeal {
    const char* board;
    Pieces pieces;
};

TEST(SeededDeal, EachBoardOpensWithThePiecesItsSeedAlwaysDealt) {
    const FirstDeal cases[] = {
        {"classic", {{3, 0}, {1, 0}, {2, 1}}},
        {"gem", {{3, 0}, {1, 0}, {2, 1}}},
        {"hex", {{5, 0}, {2, 0}, {3, 0}}},
    };
    for (const FirstDeal& c : cases) {
        scenario::ProgramRunner runner;
        scenario::RunResult r =
            runner.run({.frames = 60, .args = {"--start", c.board, "--seed", "2024"}});
        ASSERT_TRUE(r.ok()) << r.describe();
        ASSERT_EQ(r.dump["scene"], c.board) << r.describe();
        EXPECT_EQ(piecesOf(r.dump["board"]), c.pieces) << c.board;
    }
}

// Thirty-six pieces placed on five boards opened in turn, with the audio device opened after the
// first frame: the random player (its own seed) plays the same game, and the pieces left waiting
// at the end are the ones dealt last.
TEST(SeededDeal, ALongPlayedGameEndsWithThePiecesItAlwaysEndedWith) {
    scenario::ProgramRunner runner;
    scenario::RunResult r =
        runner.run({.frames = 3000, .args = {"--seed", "2024", "--autoplay", "3"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    ASSERT_EQ(r.dump["scene"], "gem") << r.describe();
    EXPECT_EQ(r.dump["board"]["score"], 160);
    EXPECT_EQ(piecesOf(r.dump["board"]), (Pieces{{4, 1}}));

    // The classic board's saved game: its score, then its three waiting pieces.
    const nlohmann::json& classic = r.dump["records"]["matrixdata"];
    ASSERT_GE(classic.size(), 14u) << r.describe();
    std::vector<int> tail;
    for (size_t i = classic.size() - 14; i < classic.size() - 6; ++i) tail.push_back(classic[i]);
    EXPECT_EQ(tail, (std::vector<int>{30, 80, 4, 1, 7, 1, 5, 0}));
}

}  // namespace
