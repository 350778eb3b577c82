// The gem board played through the real program headless: chosen on the menu, a cross cell left
// where a row and a column clear together, its blast along its row and column, three pieces at
// a time, and its own saved game. Saved games are put into the program's store the way the
// program keeps them ("gemmatrixdata").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"

namespace {

using nlohmann::json;
using namespace scenario;

// Cell centres of the square board on the 720 × 1280 design, and where the finger goes to put
// the single cell (mask cell (1, 2), lifted 94.5 units) on one.
Point cellCentre(int row, int col) {
    return {45.0 + 70 * col, 1052.0 - 70 * row};
}
Point fingerForSingle(int row, int col) {
    Point c = cellCentre(row, col);
    return {c.x, c.y - 35 - 94.5};
}
const Point kLeftSlot{108, 267.5};

// A saved gem game: these cells filled (colour 3), 100 where a cross cell is, the pieces, the
// score.
std::vector<int32_t> gemGame(const std::vector<std::pair<int, int>>& filled,
                             const std::vector<std::pair<int, int>>& crosses,
                             const std::vector<std::pair<int, int>>& pieces, int score) {
    std::vector<int32_t> g(108, 0);
    for (int i = 0; i < 100; ++i) g[i] = -1;
    for (auto [r, c] : filled) g[10 * r + c] = 3;
    for (auto [r, c] : crosses) g[10 * r + c] = 100;
    g[100] = score;
    for (int k = 0; k < 3; ++k) {
        g[102 + 2 * k] = k < static_cast<int>(pieces.size()) ? pieces[k].first : -1;
        g[103 + 2 * k] = k < static_cast<int>(pieces.size()) ? pieces[k].second : -1;
    }
    return g;
}

class GemBoardScenario : public ::testing::Test {
protected:
    RunResult play(int frames, const std::vector<std::string>& input,
                   std::vector<std::string> args = {"--start", "gem"}) {
        args.insert(args.end(), {"--seed", "4"});
        RunResult r = runner_.run({.frames = frames, .input = input, .args = args});
        EXPECT_TRUE(r.ok()) << r.describe();
        return r;
    }
    void save(const std::vector<int32_t>& record) {
        if (runner_.storePath().empty()) play(2, {}, {});
        ASSERT_TRUE(runner_.writeStoreBlob("gemmatrixdata", record));
    }
    std::vector<std::string> dropSingle(int frame, int row, int col) {
        Point to = fingerForSingle(row, col);
        return {event(frame, "down", kLeftSlot), event(frame + 3, "move", to),
                event(frame + 5, "up", to)};
    }
    static int cell(const RunResult& r, int row, int col) {
        return r.dump["board"]["cells"][row][col].get<int>();
    }

    ProgramRunner runner_;
};

TEST_F(GemBoardScenario, ChosenOnTheMenuItOpensWithThreePieces) {
    RunResult menu = play(5, {}, {});
    std::optional<Point> gemButton = centreOf(menu, "btnMode1");
    std::optional<Point> playButton = centreOf(menu, "btnPlay");
    ASSERT_TRUE(gemButton && playButton);
    RunResult r = play(60,
                       {event(10, "down", *gemButton), event(11, "up", *gemButton),
                        event(20, "down", *playButton), event(21, "up", *playButton)},
                       {});
    EXPECT_EQ(r.dump["scene"], "gem");
    EXPECT_EQ(r.dump["gameMode"], 1);
    const json& pieces = r.dump["board"]["pieces"];
    ASSERT_EQ(pieces.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const json& rect = pieces[k]["touchRect"];
        EXPECT_DOUBLE_EQ(rect[2].get<double>(), 175);
        EXPECT_DOUBLE_EQ(rect[3].get<double>(), 175);
        EXPECT_NEAR(rect[0].get<double>() + 87.5, 360 + 252 * (k - 1), 1e-3);
    }
    EXPECT_TRUE(r.dump["overlays"].empty()) << "the gem board shows no how-to page";
}

TEST_F(GemBoardScenario, ARowAndAColumnTogetherLeaveACrossCellAndTheOthersWait) {
    // Row 3 and column 5 full but for (3, 5); the single cell waits on the left.
    std::vector<std::pair<int, int>> filled;
    for (int k = 0; k < 10; ++k) {
        if (k != 5) filled.emplace_back(3, k);
        if (k != 3) filled.emplace_back(k, 5);
    }
    save(gemGame(filled, {}, {{0, 0}, {6, 0}, {4, 1}}, 10));
    RunResult r = play(90, dropSingle(40, 3, 5));
    EXPECT_EQ(cell(r, 3, 5), 100);
    EXPECT_EQ(r.dump["board"]["score"], 10 + 300 + 10);
    for (int k = 0; k < 10; ++k) {
        if (k != 5) {
            EXPECT_EQ(cell(r, 3, k), -1) << k;
        }
        if (k != 3) {
            EXPECT_EQ(cell(r, k, 5), -1) << k;
        }
    }
    // Two pieces still wait where they were; nothing new was drawn.
    const json& pieces = r.dump["board"]["pieces"];
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]["group"], 6);
    EXPECT_EQ(pieces[1]["group"], 4);
}

TEST_F(GemBoardScenario, AClearThroughACrossCellBlastsItsRowAndColumn) {
    // Row 0 full but for (0, 9), with a cross cell at (0, 0); column 0 holds 7 more blocks.
    std::vector<std::pair<int, int>> filled;
    for (int c = 1; c < 9; ++c) filled.emplace_back(0, c);
    for (int r = 1; r < 8; ++r) filled.emplace_back(r, 0);
    save(gemGame(filled, {{0, 0}}, {{0, 0}, {6, 0}, {4, 1}}, 10));
    RunResult r = play(160, dropSingle(40, 0, 9));
    // The row: 100 + 10; the blast (down and right, 7 blocks met): 10 × (7 + 2 × 15) = 370.
    EXPECT_EQ(r.dump["board"]["score"], 10 + 110 + 370);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(cell(r, 0, k), -1) << k;
        EXPECT_EQ(cell(r, k, 0), -1) << k;
    }
    std::vector<std::string> heard;
    for (const json& e : r.traceEvents("sound")) heard.push_back(e["file"]);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "tangg_shizi.mp3"), heard.end());
}

// One placement completes a row and a column that meet in a cross cell: it goes off and stays a
// cross cell, its blast a second later runs from there, and the game saved on leaving keeps it.
TEST_F(GemBoardScenario, ACrossCellWhereOnePlacementsRowAndColumnMeetStaysThroughItsBlast) {
    // Row 3 full but for (3, 4), column 5 full but for (2, 5), a cross cell at (3, 5) where they
    // meet. The small corner waiting on the left covers (2, 4), (2, 5) and (3, 4).
    std::vector<std::pair<int, int>> filled;
    for (int k = 0; k < 10; ++k) {
        if (k != 4 && k != 5) filled.emplace_back(3, k);
        if (k != 2 && k != 3) filled.emplace_back(k, 5);
    }
    const std::vector<int32_t> saved = gemGame(filled, {{3, 5}}, {{5, 0}, {6, 0}, {4, 1}}, 10);
    save(saved);
    RunResult first = play(40, {});
    std::optional<Point> menu = centreOf(first, "btnreplay");
    ASSERT_TRUE(menu);
    save(saved);

    // The corner's first cell, mask cell (0, 1), sits 70 left of and 105 above the piece's
    // centre, which is held 21 right of and 94.5 above the finger.
    const Point onto{cellCentre(2, 4).x + 70 - 21, cellCentre(2, 4).y - 105 - 94.5};
    RunResult r =
        play(200, {event(40, "down", kLeftSlot), event(43, "move", onto), event(45, "up", onto),
                   event(170, "down", *menu), event(171, "up", *menu)});
    EXPECT_EQ(r.dump["scene"], "menu");
    EXPECT_EQ(soundsAt(r, 45), (std::vector<std::string>{"Explode2.mp3", "Move-Success.mp3"}));
    std::vector<int> blasts;
    for (const json& e : r.traceEvents("sound")) {
        if (e["file"] == "tangg_shizi.mp3") blasts.push_back(e["frame"].get<int>());
    }
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_GE(blasts[0], 45 + 55);
    EXPECT_LE(blasts[0], 45 + 61);

    const json& kept = r.dump["records"]["gemmatrixdata"];
    EXPECT_EQ(kept[35], 100) << "the cross cell where the lines met";
    EXPECT_EQ(kept[24], 5) << "the corner's cell off both lines";
    for (int k = 0; k < 10; ++k) {
        if (k != 5) {
            EXPECT_EQ(kept[30 + k], -1) << "row 3, column " << k;
        }
        if (k != 3) {
            EXPECT_EQ(kept[10 * k + 5], -1) << "column 5, row " << k;
        }
    }
    // Two lines with the corner's three cells: 10 × (2 × 15 + 3) = 330. The blast, four
    // directions over the emptied lines: 10 × (0 + 4 × 25) = 1000.
    EXPECT_EQ(kept[100], 10 + 330 + 1000);
}

TEST_F(GemBoardScenario, LeavingWithOnePieceWaitingBringsBackOnlyThatPiece) {
    save(gemGame({{9, 9}}, {{5, 5}}, {{0, 0}, {1, 0}, {2, 0}}, 10));
    RunResult first = play(40, {});
    std::optional<Point> menu = centreOf(first, "btnreplay");
    ASSERT_TRUE(menu);
    std::vector<std::string> input = dropSingle(40, 2, 2);
    // Two in a row, still in the middle slot (the others do not close up), into row 6.
    Point to = {cellCentre(6, 2).x - 21, cellCentre(6, 2).y - 35 - 94.5};
    for (const std::string& line :
         {event(60, "down", Point{360, 267.5}), event(63, "move", to), event(65, "up", to)}) {
        input.push_back(line);
    }
    input.push_back(event(90, "down", *menu));
    input.push_back(event(91, "up", *menu));
    RunResult left = play(130, input);
    EXPECT_EQ(left.dump["scene"], "menu");
    const json& saved = left.dump["records"]["gemmatrixdata"];
    EXPECT_EQ(saved[55], 100);
    EXPECT_EQ(saved[102], 2);
    EXPECT_EQ(saved[103], 0);
    for (int i = 104; i < 108; ++i) EXPECT_EQ(saved[i], -1) << i;

    RunResult back = play(40, {});
    ASSERT_EQ(back.dump["board"]["pieces"].size(), 1u);
    EXPECT_EQ(back.dump["board"]["pieces"][0]["group"], 2);
    EXPECT_EQ(cell(back, 5, 5), 100);
    EXPECT_EQ(back.dump["board"]["score"], saved[100]);
}

// The last waiting piece placed, three new ones come in from beyond the right edge to the
// three slots.
TEST_F(GemBoardScenario, PlacingTheLastPieceBringsThreeNewOnesFromTheRight) {
    const std::vector<int32_t> oneLeft = gemGame({{9, 9}}, {}, {{0, 0}}, 10);
    save(oneLeft);
    RunResult sliding = play(50, dropSingle(40, 4, 4));
    save(oneLeft);
    RunResult settled = play(90, dropSingle(40, 4, 4));
    EXPECT_EQ(cell(settled, 4, 4), 0) << "the single cell was placed";
    const json& moving = sliding.dump["board"]["pieces"];
    const json& home = settled.dump["board"]["pieces"];
    ASSERT_EQ(moving.size(), 3u);
    ASSERT_EQ(home.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(moving[k]["group"], home[k]["group"]);
        const json& rect = home[k]["touchRect"];
        EXPECT_NEAR(rect[0].get<double>() + 87.5, 360 + 252 * (k - 1), 1e-3);
        // A sixth of a second into their 0.3 s slide they are still right of their slots.
        EXPECT_GT(moving[k]["x"].get<double>(), home[k]["x"].get<double>() + 20);
    }
}

// A game-over test that comes due while a blast is still to free its cells waits for it.
TEST_F(GemBoardScenario, TheGameOverTestWaitsForABlastToFreeItsCells) {
    // Full but for (0, 9) and one cell in every other row and column, none two above each
    // other, with a cross cell at (0, 0); two bars of three standing up wait beside the single
    // cell. Once row 0 clears no bar fits anywhere, until the blast frees column 0 a second later.
    const std::vector<std::pair<int, int>> free = {{0, 9}, {1, 4}, {2, 1}, {3, 7}, {4, 2}, {4, 0},
                                                   {5, 9}, {6, 3}, {7, 6}, {8, 8}, {9, 5}};
    std::vector<std::pair<int, int>> filled;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            bool open = (r == 0 && c == 0) ||
                        std::find(free.begin(), free.end(), std::make_pair(r, c)) != free.end();
            if (!open) filled.emplace_back(r, c);
        }
    }
    save(gemGame(filled, {{0, 0}}, {{0, 0}, {2, 1}, {2, 1}}, 10));
    RunResult r = play(200, dropSingle(40, 0, 9));
    const json& board = r.dump["board"];
    EXPECT_FALSE(board["gameOver"].get<bool>());
    for (const json& piece : board["pieces"]) EXPECT_FALSE(piece["dimmed"].get<bool>());
    for (int row = 0; row < 10; ++row) EXPECT_EQ(cell(r, row, 0), -1) << row;
    EXPECT_GT(r.dump["records"]["gemmatrixdata"][100].get<int>(), 0) << "the game was not erased";
}

// A phone ends an app in the background without notice: the gem game is saved on the way there.
TEST_F(GemBoardScenario, GoingToTheBackgroundSavesTheGemGame) {
    save(gemGame({{9, 9}}, {}, {{0, 0}, {6, 0}, {4, 1}}, 10));
    std::vector<std::string> input = dropSingle(40, 4, 4);
    input.push_back("70 background");
    RunResult r = play(80, input);
    bool flushedThen = false;
    for (const json& e : r.traceEvents("store-flush"))
        flushedThen = flushedThen || e["frame"] == 70;
    EXPECT_TRUE(flushedThen) << "no store flush when going to the background";
    const json& saved = r.dump["records"]["gemmatrixdata"];
    EXPECT_EQ(saved[44], 0);
    EXPECT_EQ(saved[100], 20);
}

}  // namespace
