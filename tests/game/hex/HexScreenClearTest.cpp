// Full lines on the hexagonal board's screen: cleared one every half second, shortest first, with
// their points, combo sounds, effects and praise; the test for a stuck game once the last has gone;
// and the score counter that follows.
//
// The boards are full but for cells standing alone (sparseGrid), so that no line is full and only
// a single cell fits, except for the lines a test completes by dropping the single cell.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "game/hex/HexScreenFixture.h"

namespace {

using namespace hexscreen;
using eng::Vec2;

class HexScreenClearTest : public HexScreenFixture {
protected:
    // A resumed game on the grid with the single cell, the four in a row and the rhombus waiting,
    // past its first test for a stuck game.
    GameLayer* resume(const Grid& grid) {
        saveHexGame(grid, {kSingle, kFourInARow, kRhombus}, 100);
        GameLayer* board = openBoard();
        seconds(0.5f);
        audio().clear();
        return board;
    }

    static bool allEmpty(const GameLayer* board, const std::vector<BoardCell>& cells) {
        for (BoardCell c : cells) {
            if (board->board().isFilled(c.row, c.col) || fillsOf(board, c.row, c.col) > 0) {
                return false;
            }
        }
        return true;
    }
    static bool allFilled(const GameLayer* board, const std::vector<BoardCell>& cells) {
        for (BoardCell c : cells) {
            if (!board->board().isFilled(c.row, c.col) || fillsOf(board, c.row, c.col) == 0) {
                return false;
            }
        }
        return true;
    }

    static std::vector<BoardCell> row(int r) {
        std::vector<BoardCell> cells;
        for (int c = 0; c < 9; ++c) {
            if (isHexCell(r, c)) cells.push_back({r, c});
        }
        return cells;
    }

    // Line-clear effects now shown.
    static int lineEffects(const GameLayer* board) {
        int n = 0;
        for (eng::Node* child : board->getChildren()) {
            auto* effect = dynamic_cast<eng::Armature*>(child);
            n += effect != nullptr && child->getLocalZOrder() == 1000 &&
                         effect->getArmatureName() == "MK_xc01"
                     ? 1
                     : 0;
        }
        return n;
    }

    // Pictures over the board at the effects' depth whose file name ends so ("" for any).
    static int praiseBanners(const GameLayer* board, const std::string& image) {
        int n = 0;
        for (eng::Node* child : board->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite == nullptr || sprite->getTexture() == nullptr) continue;
            const std::string& path = sprite->getTexture()->getPath();
            const bool named = path.size() >= image.size() &&
                               path.compare(path.size() - image.size(), image.size(), image) == 0;
            n += named && child->getLocalZOrder() == 1000 ? 1 : 0;
        }
        return n;
    }

    int praiseSounds() {
        int n = 0;
        for (const eng::AudioEvent& e : audio().of(eng::AudioEventKind::Effect)) {
            n += e.file.rfind("fk_", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HexScreenClearTest, SetUpBoardsHaveNoFullLineAndRoomForTheSingleCellOnly) {
    const Grid grids[] = {
        sparseGrid(), sparseGrid({0}, {{0, 4}}), sparseGrid({4, lineThrough(1, {0, 2})}, {{4, 0}}),
        sparseGrid({4, lineThrough(1, {0, 2}), lineThrough(2, {8, 2})}, {{4, 0}})};
    for (const Grid& g : grids) {
        SCOPED_TRACE(hextest::textOf(g));
        EXPECT_TRUE(fullLines(g).empty());
        EXPECT_TRUE(fitsOn(g, kSingle));
        EXPECT_FALSE(fitsOn(g, kFourInARow));
        EXPECT_FALSE(fitsOn(g, kRhombus));
        EXPECT_FALSE(fitsOn(g, kHook));
    }
    // The edges named by their cells are the lines through them.
    const std::vector<HexLine>& lines = hexLines();
    EXPECT_EQ(hextest::cellsOf(lines[lineThrough(1, {0, 2})].cells),
              hextest::cellsOf(kUpperLeftEdge));
    EXPECT_EQ(hextest::cellsOf(lines[lineThrough(2, {8, 2})].cells),
              hextest::cellsOf(kLowerLeftEdge));
}

TEST_F(HexScreenClearTest, OneRowOfFiveScoresOneHundredAndFortyWithoutPraise) {
    const Grid grid = sparseGrid({0}, {{0, 4}});
    ASSERT_EQ(fullLines(hextest::with(grid, {{0, 4}})), (std::vector<int>{0}));
    GameLayer* board = resume(grid);
    ASSERT_NE(board, nullptr);
    PendingNode* four = board->pendingNodes()[1];
    PendingNode* rhombus = board->pendingNodes()[2];
    ASSERT_TRUE(four->isDimmed());
    ASSERT_TRUE(rhombus->isDimmed());

    dragPiece(board, 0, 0, 4);
    int frame = 0;
    while (!allEmpty(board, row(0)) && frame < 5) {
        step();
        ++frame;
    }
    ASSERT_TRUE(allEmpty(board, row(0)));
    EXPECT_LE(frame, 1);
    EXPECT_EQ(board->score(), 100 + 140);
    EXPECT_EQ(audio().effects("Move-Success.mp3"), 1);
    EXPECT_EQ(audio().effects("ui_yj1.mp3"), 1);
    EXPECT_EQ(lineEffects(board), 5);
    EXPECT_EQ(childrenAtZ(board, 350),
              4);  // the bonus and the line's points, each a plus and digits
    EXPECT_FALSE(board->isCrushing());

    // The row is free for the four in a row once the stuck-game test has run, 0.3 s later.
    EXPECT_TRUE(four->isDimmed());
    step(16);
    EXPECT_TRUE(four->isDimmed());
    step(3);
    EXPECT_FALSE(four->isDimmed());
    EXPECT_TRUE(rhombus->isDimmed());
    EXPECT_FALSE(board->isGameOver());

    seconds(2.0f);
    EXPECT_EQ(childrenAtZ(board, 1000), 0);
    EXPECT_EQ(childrenAtZ(board, 350), 0);
    EXPECT_EQ(praiseSounds(), 0);
    EXPECT_EQ(audio().effects("ui_yj2.mp3"), 0);
    EXPECT_EQ(board->score(), 240);
    EXPECT_EQ(board->shownScore(), 240);
}

TEST_F(HexScreenClearTest, NineAndFiveClearHalfASecondApartShortestFirst) {
    const int upperLeft = lineThrough(1, {0, 2});
    const Grid grid = sparseGrid({4, upperLeft}, {{4, 0}});
    ASSERT_EQ(fullLines(hextest::with(grid, {{4, 0}})), (std::vector<int>{4, upperLeft}));
    GameLayer* board = resume(grid);
    ASSERT_NE(board, nullptr);
    PendingNode* four = board->pendingNodes()[1];
    ASSERT_TRUE(four->isDimmed());

    std::vector<BoardCell> restOfRow4 = row(4);
    restOfRow4.erase(restOfRow4.begin());  // (4, 0) is on both lines
    dragPiece(board, 0, 4, 0);
    int frame = 0;
    while (!allEmpty(board, kUpperLeftEdge) && frame < 5) {
        step();
        ++frame;
    }
    ASSERT_TRUE(allEmpty(board, kUpperLeftEdge));
    EXPECT_LE(frame, 1);
    EXPECT_TRUE(allFilled(board, restOfRow4));
    EXPECT_EQ(board->score(), 100 + 40 + 5 * 30);
    EXPECT_EQ(audio().effects("ui_yj1.mp3"), 1);
    EXPECT_EQ(audio().effects("ui_yj2.mp3"), 0);
    EXPECT_EQ(lineEffects(board), 5);
    EXPECT_TRUE(board->isCrushing());

    // The nine-cell row goes thirty frames later.
    step(29);
    EXPECT_TRUE(allFilled(board, restOfRow4));
    EXPECT_EQ(audio().effects("ui_yj2.mp3"), 0);
    EXPECT_TRUE(four->isDimmed());
    step();
    EXPECT_TRUE(allEmpty(board, row(4)));
    EXPECT_EQ(board->score(), 100 + 460);
    EXPECT_EQ(audio().effects("ui_yj2.mp3"), 1);
    EXPECT_EQ(lineEffects(board), 9);
    EXPECT_FALSE(board->isCrushing());

    // The test for a stuck game comes 0.3 s after the last line, and not before.
    step(16);
    EXPECT_TRUE(four->isDimmed());
    step(3);
    EXPECT_FALSE(four->isDimmed());
    seconds(2.0f);
    EXPECT_EQ(childrenAtZ(board, 1000), 0);
    EXPECT_EQ(praiseSounds(), 0);
    EXPECT_EQ(board->shownScore(), 560);
}

TEST_F(HexScreenClearTest, ThreeLinesEndWithPraiseAndTheCounterFollowsThreeAFrame) {
    const int upperLeft = lineThrough(1, {0, 2});
    const int lowerLeft = lineThrough(2, {8, 2});
    const Grid grid = sparseGrid({4, upperLeft, lowerLeft}, {{4, 0}});
    ASSERT_EQ(fullLines(hextest::with(grid, {{4, 0}})),
              (std::vector<int>{4, upperLeft, lowerLeft}));
    GameLayer* board = resume(grid);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->shownScore(), 100);

    std::vector<BoardCell> restOfRow4 = row(4);
    restOfRow4.erase(restOfRow4.begin());
    std::vector<BoardCell> restOfLowerEdge(kLowerLeftEdge.begin(), kLowerLeftEdge.end() - 1);
    dragPiece(board, 0, 4, 0);

    // Frame by frame: the two edges (in the order they are checked), then the row.
    struct Seen {
        int upper = -1, lower = -1, row = -1, praise = -1;
    } seen;
    std::vector<std::string> combos;
    int shown = board->shownScore();
    for (int frame = 0; frame < 330; ++frame) {
        if (seen.upper < 0 && allEmpty(board, kUpperLeftEdge)) seen.upper = frame;
        if (seen.lower < 0 && allEmpty(board, restOfLowerEdge)) seen.lower = frame;
        if (seen.row < 0 && allEmpty(board, restOfRow4)) seen.row = frame;
        if (seen.praise < 0 && praiseBanners(board, "fk_2.png") > 0) {
            seen.praise = frame;
            EXPECT_EQ(audio().effects("fk_2_beautiful.mp3"), 1);
        }
        // The counter climbs at most three points a frame and never passes the score.
        EXPECT_LE(board->shownScore(), board->score());
        EXPECT_GE(board->shownScore(), shown);
        EXPECT_LE(board->shownScore(), shown + 3);
        shown = board->shownScore();
        step();
    }
    EXPECT_LE(seen.upper, 1);
    EXPECT_EQ(seen.lower, seen.upper + 30);
    EXPECT_EQ(seen.row, seen.upper + 60);
    EXPECT_EQ(seen.praise, seen.row);
    EXPECT_EQ(board->score(), 100 + 40 + 19 * 40);
    EXPECT_EQ(board->shownScore(), board->score());
    EXPECT_EQ(audio().effects("ui_yj1.mp3"), 1);
    EXPECT_EQ(audio().effects("ui_yj2.mp3"), 1);
    EXPECT_EQ(audio().effects("ui_yj3.mp3"), 1);
    EXPECT_EQ(audio().effects("fk_2_beautiful.mp3"), 1);
    EXPECT_EQ(praiseSounds(), 1);
    // Effects and banner have played and gone.
    EXPECT_EQ(childrenAtZ(board, 1000), 0);
    EXPECT_FALSE(board->isGameOver());
}

// A piece may be dropped while lines are still being cleared. The lines waiting then, with any
// it completes, are a move of their own: the drop scores nothing at once, and the move's first
// line goes at once with the bonus and the first combo sound again, the next half a second later.
TEST_F(HexScreenClearTest, ADropDuringTheClearingStartsAMoveOfTheWaitingLinesAtOnce) {
    const int upperLeft = lineThrough(1, {0, 2});
    const Grid rowAndEdge = sparseGrid({4, upperLeft}, {{4, 0}});
    const Grid withRow8 = sparseGrid({4, upperLeft, 8}, {{4, 0}, {8, 4}});
    ASSERT_EQ(fullLines(hextest::with(withRow8, {{4, 0}, {8, 4}})),
              (std::vector<int>{4, 8, upperLeft}));
    // (6, 3) stands alone: a single there fills no line, whatever else is filled.
    ASSERT_EQ(fullLines(hextest::with(rowAndEdge, {{4, 0}, {6, 3}})),
              (std::vector<int>{4, upperLeft}));
    struct Case {
        const char* what;
        Grid grid;
        BoardCell second;
        std::vector<BoardCell> firstOfMove;  // cleared at once
        int atOnce;                          // the score then
        int total;
        int secondCombos;  // "ui_yj2.mp3" heard
    };
    std::vector<BoardCell> restOfRow4 = row(4);
    restOfRow4.erase(restOfRow4.begin());
    const Case cases[] = {
        // 40 + 5 × 30 for the edge; then row 8 (40 + 5 × 30) at once, row 4 (9 × 30) later.
        {"it completes row 8", withRow8, {8, 4}, row(8), 100 + 190 + 190, 100 + 190 + 190 + 270, 1},
        // 40 + 5 × 30 for the edge; then row 4 alone, at once: 40 + 9 × 20.
        {"it fills no line", rowAndEdge, {6, 3}, restOfRow4, 100 + 190 + 220, 100 + 190 + 220, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        saveHexGame(c.grid, {kSingle, kSingle, kFourInARow}, 100);
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        seconds(0.5f);
        audio().clear();

        dragPiece(board, 0, 4, 0);
        step();
        ASSERT_TRUE(allEmpty(board, kUpperLeftEdge));
        ASSERT_TRUE(allFilled(board, restOfRow4));
        ASSERT_EQ(board->score(), 100 + 190);
        // The second single goes in while the row of nine waits (a drag takes nine frames).
        dragPiece(board, 0, c.second.row, c.second.col);
        ASSERT_EQ(audio().effects("Move-Success.mp3"), 2);
        int frame = 0;
        while (!allEmpty(board, c.firstOfMove) && frame < 5) {
            step();
            ++frame;
        }
        ASSERT_TRUE(allEmpty(board, c.firstOfMove));
        EXPECT_LE(frame, 1);
        EXPECT_EQ(board->score(), c.atOnce);
        EXPECT_EQ(audio().effects("ui_yj1.mp3"), 2) << "the combo starts again";
        EXPECT_EQ(audio().effects("ui_yj2.mp3"), 0);

        step(28);
        EXPECT_EQ(board->score(), c.atOnce);
        step(2);
        EXPECT_TRUE(allEmpty(board, row(4)));
        EXPECT_EQ(board->score(), c.total);
        EXPECT_EQ(audio().effects("ui_yj2.mp3"), c.secondCombos);
        EXPECT_EQ(audio().effects("ui_yj1.mp3"), 2);
        EXPECT_FALSE(board->isCrushing());
        seconds(3.0f);
        EXPECT_EQ(board->shownScore(), c.total);
        EXPECT_EQ(praiseSounds(), 0);
    }
}

// The praise grows with the lines of the move; a single line or two get none.
TEST_F(HexScreenClearTest, PraiseOnlyForThreeLinesOrMore) {
    struct Case {
        const char* what;
        std::vector<int> lines;
        int praised;
    };
    const Case cases[] = {
        {"row and edge", {4, lineThrough(2, {8, 2})}, 0},
        {"row and both edges", {4, lineThrough(1, {0, 2}), lineThrough(2, {8, 2})}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        GameLayer* board = resume(sparseGrid(c.lines, {{4, 0}}));
        ASSERT_NE(board, nullptr);
        dragPiece(board, 0, 4, 0);
        int banners = 0;
        for (int frame = 0; frame < 90; ++frame) {
            banners = std::max(banners, praiseBanners(board, ""));
            step();
        }
        EXPECT_EQ(praiseSounds(), c.praised);
        EXPECT_EQ(audio().effects("fk_2_beautiful.mp3"), c.praised);
        EXPECT_EQ(banners, c.praised);
    }
}

// The content holds twelve combo sounds; a move of more lines climbs through them and holds the
// highest for the rest.
TEST_F(HexScreenClearTest, ComboSoundsClimbToTheHighestAndHoldIt) {
    GameLayer* board = resume(hextest::with(hextest::fullGrid(), {{4, 4}}, '.'));
    ASSERT_NE(board, nullptr);
    dragPiece(board, 0, 4, 4);
    seconds(27 * 0.5f + 1.0f);
    EXPECT_FALSE(board->isCrushing());
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(audio().effects("ui_yj" + std::to_string(k) + ".mp3"), 1) << k;
    }
    EXPECT_EQ(audio().effects("ui_yj12.mp3"), 27 - 11);
    int combos = 0;
    for (const eng::AudioEvent& e : audio().of(eng::AudioEventKind::Effect)) {
        combos += e.file.rfind("ui_yj", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(combos, 27) << "no other combo sound was asked for";
    EXPECT_EQ(audio().effects("fk_5_beautiful.mp3"), 1);
}

}  // namespace
