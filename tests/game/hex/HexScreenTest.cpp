// The hexagonal board's screen: where its cells are drawn and which cell a point falls on, the
// three slots, and a piece picked up, previewed over the board, dropped or put back.
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "game/hex/HexScreenFixture.h"
#include "tests/support/BackgroundWork.h"

namespace {

using namespace hexscreen;
using eng::TouchPhase;
using eng::Vec2;

using HexScreenTest = HexScreenFixture;

// Each shape of the catalogue once, three to a saved game.
std::vector<std::array<PieceId, 3>> catalogueInThrees() {
    // Gathers the identifiers from a catalogue of its own, so the list follows the shapes the
    // catalogue really holds.
    std::vector<PieceId> all;
    PendingTileManager catalogue;
    catalogue.init();
    for (int g = 0; g < catalogue.groupCount(); ++g) {
        for (int v = 0; v < catalogue.variantCount(g); ++v) all.push_back({g, v});
    }
    // 21 shapes make exactly seven saved games. With a count that three does not divide, the
    // modulo below would fill the last game from the start of the list.
    EXPECT_EQ(all.size(), 21u);
    std::vector<std::array<PieceId, 3>> threes;
    for (std::size_t i = 0; i < all.size(); i += 3) {
        threes.push_back({all[i], all[(i + 1) % all.size()], all[(i + 2) % all.size()]});
    }
    return threes;
}

TEST_F(HexScreenTest, CellCentresFollowTheStaggeredGrid) {
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // Columns are 80 apart, rows 68 apart with row 0 at the top, and odd rows are moved 40 to the
    // right. From (4, 0) at (40.5, 723), cell (1, 1) is therefore at x = 40.5 + 80 + 40 = 160.5
    // and y = 723 + 3 * 68 = 927.
    EXPECT_EQ(board->getPointByRowCol(4, 0), Vec2(40.5f, 723.0f));
    EXPECT_EQ(board->getPointByRowCol(1, 1), Vec2(160.5f, 927.0f));

    // Each cell's six neighbours (odd rows sit half a cell to the right) are one pitch away.
    const float diagonal = std::sqrt(40.0f * 40.0f + 68.0f * 68.0f);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (!isHexCell(r, c)) continue;
            // The shift picks the right columns in the rows above and below. Cell (4, 4) touches
            // columns 3 and 4 there, while cell (3, 4) touches columns 4 and 5.
            const int shift = r % 2;
            const std::pair<int, int> around[6] = {{r, c - 1},
                                                   {r, c + 1},
                                                   {r - 1, c - 1 + shift},
                                                   {r - 1, c + shift},
                                                   {r + 1, c - 1 + shift},
                                                   {r + 1, c + shift}};
            for (auto [nr, nc] : around) {
                if (!isHexCell(nr, nc)) continue;
                const float d =
                    board->getPointByRowCol(r, c).distance(board->getPointByRowCol(nr, nc));
                // Neighbours in a row are 80 apart. Across rows the distance is the root of 40 *
                // 40 + 68 * 68, about 78.9, so the two pitches are close but not equal.
                EXPECT_NEAR(d, nr == r ? 80.0f : diagonal, 1e-3)
                    << r << "," << c << " to " << nr << "," << nc;
            }
        }
    }
    // The hexagon is centred across the screen (on its middle cell, half a unit right).
    Vec2 sum;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (isHexCell(r, c)) sum = sum + board->getPointByRowCol(r, c);
        }
    }
    // Dividing by the 61 cells gives the average centre, which the hexagon's symmetry puts on cell
    // (4, 4): x = 40.5 + 4 * 80 = 360.5.
    EXPECT_NEAR(sum.x / 61.0f, 360.5f, 1e-3);
    EXPECT_NEAR(sum.y / 61.0f, board->getPointByRowCol(4, 4).y, 1e-3);
}

TEST_F(HexScreenTest, PointFallsOnTheNearestCellWithinFortyEightUnits) {
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    auto centre = [board](int r, int c) { return board->getPointByRowCol(r, c); };
    auto halfWay = [&](BoardCell a, BoardCell b) {
        return (centre(a.row, a.col) + centre(b.row, b.col)) * 0.5f;
    };
    struct Case {
        const char* what;
        Vec2 p;
        bool accepted;
        BoardCell named;
    };
    const Case cases[] = {
        {"on a centre", centre(4, 4), true, {4, 4}},
        {"47.9 left of the left corner", centre(4, 0) - Vec2(47.9f, 0), true, {4, 0}},
        {"48 left of the left corner", centre(4, 0) - Vec2(48.0f, 0), false, {4, 0}},
        {"47.9 right of the right corner", centre(4, 8) + Vec2(47.9f, 0), true, {4, 8}},
        {"48.5 right of the right corner", centre(4, 8) + Vec2(48.5f, 0), false, {4, 8}},
        {"47.9 above the top row", centre(0, 4) + Vec2(0, 47.9f), true, {0, 4}},
        {"48 above the top row", centre(0, 4) + Vec2(0, 48.0f), false, {0, 4}},
        {"47.9 below the bottom row", centre(8, 3) - Vec2(0, 47.9f), true, {8, 3}},
        {"70 below the bottom row", centre(8, 3) - Vec2(0, 70.0f), false, {8, 3}},
        // Half-way between two centres the earlier cell, row by row, wins.
        {"half-way along a row", halfWay({4, 0}, {4, 1}), true, {4, 0}},
        {"half-way along a row, right to left", halfWay({6, 5}, {6, 4}), true, {6, 4}},
        {"half-way down to the right", halfWay({4, 4}, {5, 4}), true, {4, 4}},
        {"half-way down to the left", halfWay({3, 0}, {4, 0}), true, {3, 0}},
        {"half-way down from an odd row", halfWay({7, 2}, {8, 2}), true, {7, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int row = -7;
        int col = -7;
        EXPECT_EQ(board->getRowAndColByPoint(c.p, row, col), c.accepted);
        EXPECT_EQ((BoardCell{row, col}), c.named) << row << "," << col;
    }
}

// Points exactly as far from two neighbouring centres, on the line half-way between them and on
// the 1/256 grid the hit test takes points to, 256 grid steps along it either way from the
// middle (on a slant about 20 units, within the edge the two cells share). On a slant their
// distances in floats round apart, one way or the other by the point and by the processor's
// arithmetic (84 of these went to the lower cell on x86-64 with float distances), while the tie
// always goes to the upper cell (the left one in a row). One step of 1/256 towards the other cell
// hands it over.
TEST_F(HexScreenTest, TiesBetweenNeighboursGoToTheUpperCellWhereverTheyLie) {
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    const float step = 1.0f / 256.0f;
    struct Pair {
        const char* what;
        BoardCell upper, other;
    };
    const Pair pairs[] = {
        {"along a row", {4, 3}, {4, 4}},
        {"down to the right from an even row", {4, 4}, {5, 4}},
        {"down to the left from an even row", {2, 3}, {3, 2}},
        {"down to the right from an odd row", {5, 3}, {6, 4}},
        {"down to the left from an odd row", {7, 2}, {8, 2}},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        const Vec2 a = board->getPointByRowCol(pair.upper.row, pair.upper.col);
        const Vec2 b = board->getPointByRowCol(pair.other.row, pair.other.col);
        const Vec2 middle = (a + b) * 0.5f;
        // Along the line half-way: the direction across a-b, divided by its common factor.
        const int across[2] = {static_cast<int>(a.y - b.y), static_cast<int>(b.x - a.x)};
        const int factor = std::gcd(across[0], across[1]);
        const Vec2 along(float(across[0] / factor), float(across[1] / factor));
        // Nearer to b by one step: along x, unless a and b share their x.
        const Vec2 towardsOther = b.x != a.x ? Vec2(b.x > a.x ? step : -step, 0.0f)
                                             : Vec2(0.0f, b.y > a.y ? step : -step);
        for (int k = -256; k <= 256; ++k) {
            const Vec2 tie = middle + along * (float(k) * step);
            int row = -7;
            int col = -7;
            EXPECT_TRUE(board->getRowAndColByPoint(tie, row, col));
            EXPECT_EQ((BoardCell{row, col}), pair.upper) << "k " << k;
            EXPECT_TRUE(board->getRowAndColByPoint(tie + towardsOther, row, col));
            EXPECT_EQ((BoardCell{row, col}), pair.other) << "k " << k << ", a step over";
        }
    }
    // A point that is not a number lies near no cell.
    int row = 0;
    int col = 0;
    EXPECT_FALSE(board->getRowAndColByPoint(Vec2(std::nanf(""), 700.0f), row, col));
    EXPECT_EQ((BoardCell{row, col}), (BoardCell{-1, -1}));
}

TEST_F(HexScreenTest, SixtyOneCellSpritesOnTheHexagon) {
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    int sprites = 0;
    std::set<std::pair<int, int>> drawnAt;
    for (eng::Node* child : board->getChildren()) {
        // The board's children include pieces and other nodes, so the cast picks out the cells.
        auto* cell = dynamic_cast<GameElement*>(child);
        if (cell == nullptr) continue;
        ++sprites;
        // The set drops repeats. Its size of 61, equal to the count of sprites, shows that no cell
        // is drawn twice.
        drawnAt.insert({cell->getRow(), cell->getCol()});
        EXPECT_EQ(cell->getPosition(), board->getPointByRowCol(cell->getRow(), cell->getCol()));
    }
    EXPECT_EQ(sprites, 61);
    EXPECT_EQ(drawnAt.size(), 61u);
    // Positions inside the 9 by 9 array but off the hexagon: row 0, for example, has just columns
    // 2 to 6. Asking for their sprite must give null, so callers have to check for it.
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {0, 7}, {0, 8}, {3, 8}, {8, 8}}) {
        EXPECT_EQ(drawnAt.count({r, c}), 0u) << r << "," << c;
        EXPECT_EQ(board->cellSprite(r, c), nullptr) << r << "," << c;
    }
    for (auto [r, c] : drawnAt) {
        ASSERT_NE(board->cellSprite(r, c), nullptr);
        EXPECT_EQ(board->cellSprite(r, c)->getRow(), r);
        EXPECT_EQ(board->cellSprite(r, c)->getCol(), c);
        // Cell sprites are there from the start, and a fill is an extra child added when a cell is
        // covered.
        EXPECT_EQ(fillsOf(board, r, c), 0);  // a fresh game shows empty cells
    }
}

TEST_F(HexScreenTest, PiecesRestInTheirSlots) {
    // A fresh game, then every shape of the catalogue in a resumed one.
    std::vector<std::array<PieceId, 3>> games = catalogueInThrees();
    // Run -1 is the fresh game, whose random pieces cannot be compared with a list. The runs from
    // 0 on each resume one group of three.
    for (int run = -1; run < static_cast<int>(games.size()); ++run) {
        SCOPED_TRACE(run < 0 ? std::string("fresh game")
                             : hextest::describe({games[run][0], games[run][1], games[run][2]}));
        if (run >= 0) {
            freshRun();
            saveHexGame(hextest::with(hextest::emptyGrid(), {{8, 4}}), games[run], 40);
        }
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->pendingNodes().size(), 3u);
        // The slot centres across the screen. With touch areas 200 wide they leave gaps of 40
        // units between the slots.
        const float midX[3] = {120, 360, 600};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            PendingNode* piece = board->pendingNodes()[k];
            if (run >= 0) {
                EXPECT_EQ(piece->tile, shapes.getTiles(games[run][k].group, games[run][k].variant));
            }
            // Pieces rest at 0.6 of their full size and at z order 10, the state that a piece put
            // back must return to.
            EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
            EXPECT_EQ(piece->getPosition(), piece->homePos);
            EXPECT_EQ(piece->getLocalZOrder(), 10);
            EXPECT_FALSE(piece->isDimmed());
            EXPECT_FLOAT_EQ(piece->touchRect.size.width, 200);
            EXPECT_FLOAT_EQ(piece->touchRect.size.height, 170);
            EXPECT_FLOAT_EQ(piece->touchRect.getMidX(), midX[k]);
            EXPECT_FLOAT_EQ(piece->touchRect.getMidY(), 250);
            const std::vector<Vec2> cells = pieceCellCentres(piece);
            EXPECT_EQ(static_cast<int>(cells.size()), piece->tile->cellCount());
            for (Vec2 at : cells) {
                // Each cell drawn in the slot must lie within the touch area, or a player could
                // press on part of a piece and miss it.
                EXPECT_TRUE(piece->touchRect.containsPoint(at)) << at.x << "," << at.y;
            }
        }
    }
}

TEST_F(HexScreenTest, PlacedPieceLeavesTheOthersClosingUpAndANewOneSlidesIn) {
    saveHexGame(hextest::emptyGrid(), {kHook, kRhombus, kFourInARow}, 40);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // The nodes are remembered by pointer, because their places in the list change once the middle
    // piece has gone.
    PendingNode* left = board->pendingNodes()[0];
    PendingNode* right = board->pendingNodes()[2];

    dragPiece(board, 1, 4, 4);
    EXPECT_EQ(board->score(), 80);
    EXPECT_EQ(filledCount(board), 4);
    // From an anchor on an even row the rhombus covers two cells there and the same two columns in
    // the row below. Each cell takes the piece's group as its value.
    for (auto [r, c] : {std::pair{4, 4}, {4, 5}, {5, 4}, {5, 5}}) {
        EXPECT_EQ(board->board().cell(r, c), kRhombus.group) << r << "," << c;
        EXPECT_GT(fillsOf(board, r, c), 0) << r << "," << c;
    }
    ASSERT_EQ(board->pendingNodes().size(), 3u);
    // The remaining nodes move up a place and keep their order, and the new piece joins at the
    // end. The same objects are reused, so a pointer to a resting piece stays good.
    EXPECT_EQ(board->pendingNodes()[0], left);
    EXPECT_EQ(board->pendingNodes()[1], right);
    PendingNode* fresh = board->pendingNodes()[2];
    EXPECT_NE(fresh, left);
    EXPECT_NE(fresh, right);
    // The board's own list has to close up in the same way as the nodes, since the two are matched
    // by index.
    EXPECT_EQ(board->board().pieces()[0], kHook);
    EXPECT_EQ(board->board().pieces()[1], kFourInARow);
    EXPECT_EQ(fresh->tile, board->board().pieceShape(2));
    // The new piece is still beyond the right edge.
    for (Vec2 at : pieceCellCentres(fresh)) EXPECT_GT(at.x, 720.0f);

    // Time enough for the pieces to slide to their new places.
    seconds(0.4f);
    const float steps[3] = {-3, 0, 3};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        PendingNode* piece = board->pendingNodes()[k];
        // The centres come out as 360 - 240 = 120, then 360, then 360 + 240 = 600. The touch areas
        // have to move with the pieces, or a press would pick up the wrong one.
        EXPECT_FLOAT_EQ(piece->touchRect.getMidX(), 360 + 80 * steps[k]);
        EXPECT_FLOAT_EQ(piece->touchRect.getMidY(), 250);
        EXPECT_FLOAT_EQ(piece->touchRect.size.width, 200);
        EXPECT_FLOAT_EQ(piece->touchRect.size.height, 170);
        EXPECT_NEAR(piece->getPositionX(), piece->homePos.x, 1e-3);
        EXPECT_NEAR(piece->getPositionY(), piece->homePos.y, 1e-3);
        EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
        for (Vec2 at : pieceCellCentres(piece)) {
            EXPECT_TRUE(piece->touchRect.containsPoint(at)) << at.x << "," << at.y;
        }
    }
    // The placed piece slid onto the board and went.
    int pieces = 0;
    // Counts the nodes still on the board and not just those in the list, which would reveal a
    // placed piece that was never removed.
    for (eng::Node* child : board->getChildren()) {
        pieces += dynamic_cast<PendingNode*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(pieces, 3);
}

TEST_F(HexScreenTest, HeldPiecePreviewsExactlyTheCellsItWouldCover) {
    // A piece drawn in its slot lands where it is drawn: each of its cells over a previewed cell.
    const std::vector<std::array<PieceId, 3>> games = catalogueInThrees();
    for (const auto& three : games) {
        for (int k = 0; k < 3; ++k) {
            const PieceId id = three[k];
            SCOPED_TRACE(hextest::describe({id}));
            freshRun();
            saveHexGame(hextest::emptyGrid(), {id, kSingle, kSingle}, 40);
            GameLayer* board = openBoard();
            ASSERT_NE(board, nullptr);
            audio().clear();
            PendingNode* piece = board->pendingNodes()[0];
            touch(TouchPhase::Began, slotPoint(piece));
            EXPECT_EQ(board->selectedNode(), piece);
            EXPECT_EQ(piece->getLocalZOrder(), 20);
            EXPECT_EQ(audio().effects("Click-shape.mp3"), 1);
            step(6);
            EXPECT_FLOAT_EQ(piece->getScale(), 1.0f);
            // From an even row to an odd one: the first preview goes when the second comes.
            for (BoardCell anchor : {BoardCell{2, 4}, BoardCell{3, 4}}) {
                SCOPED_TRACE(std::to_string(anchor.row) + "," + std::to_string(anchor.col));
                touch(TouchPhase::Moved, fingerFor(board, piece, anchor.row, anchor.col));
                const std::vector<BoardCell>& preview = board->previewCells();
                ASSERT_EQ(static_cast<int>(preview.size()), piece->tile->cellCount());
                EXPECT_EQ(preview.front(), anchor);
                for (BoardCell c : preview) {
                    ASSERT_EQ(fillsOf(board, c.row, c.col), 1);
                    // A full fill, not a faded one.
                    EXPECT_EQ(board->cellSprite(c.row, c.col)->getChildren()[0]->getOpacity(), 255);
                }
                EXPECT_EQ(cellsShowingFills(board), piece->tile->cellCount());
                std::set<std::pair<int, int>> under;
                for (Vec2 at : pieceCellCentres(piece)) {
                    int row = 0;
                    int col = 0;
                    EXPECT_TRUE(board->getRowAndColByPoint(at, row, col));
                    EXPECT_LT(at.distance(board->getPointByRowCol(row, col)), 0.5f);
                    under.insert({row, col});
                }
                const std::vector<std::pair<int, int>> covered = hextest::cellsOf(preview);
                const std::set<std::pair<int, int>> coveredSet(covered.begin(), covered.end());
                EXPECT_EQ(under, coveredSet);
            }
            const std::vector<BoardCell> previewed = board->previewCells();
            // Off the board the preview goes; back over the board and dropped, it is placed.
            touch(TouchPhase::Moved, Vec2(360, 60));
            EXPECT_TRUE(board->previewCells().empty());
            EXPECT_EQ(cellsShowingFills(board), 0);
            touch(TouchPhase::Moved, fingerFor(board, piece, 3, 4));
            touch(TouchPhase::Ended, fingerFor(board, piece, 3, 4));
            EXPECT_EQ(board->score(), 80);
            EXPECT_EQ(filledCount(board), piece->tile->cellCount());
            for (BoardCell c : previewed) {
                EXPECT_EQ(board->board().cell(c.row, c.col), id.group);
                EXPECT_GT(fillsOf(board, c.row, c.col), 0);
            }
            EXPECT_EQ(cellsShowingFills(board), piece->tile->cellCount());
            EXPECT_EQ(audio().effects("Move-Success.mp3"), 1);
            EXPECT_EQ(audio().effects("Move-Fail.mp3"), 0);
        }
    }
}

TEST_F(HexScreenTest, DropThatDoesNotFitChangesNothing) {
    struct Case {
        const char* what;
        BoardCell target;
    };
    const Case cases[] = {
        {"onto a filled cell", {4, 4}},
        {"partly off the hexagon", {4, 8}},
        {"off the board", {-3, 4}},
    };
    const Grid grid = hextest::with(hextest::emptyGrid(), {{4, 4}, {6, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        saveHexGame(grid, {kSingle, kRhombus, kHook}, 120);
        GameLayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        const std::vector<PendingNode*> before = board->pendingNodes();
        PendingNode* rhombus = before[1];
        audio().clear();
        const Vec2 finger = fingerFor(board, rhombus, c.target.row, c.target.col);
        touch(TouchPhase::Began, slotPoint(rhombus));
        step(6);
        touch(TouchPhase::Moved, finger);
        EXPECT_TRUE(board->previewCells().empty());
        EXPECT_EQ(cellsShowingFills(board), 2);
        touch(TouchPhase::Ended, finger);
        EXPECT_EQ(audio().effects("Move-Fail.mp3"), 1);
        EXPECT_EQ(audio().effects("Move-Success.mp3"), 0);
        EXPECT_EQ(board->score(), 120);
        EXPECT_EQ(board->selectedNode(), nullptr);
        EXPECT_EQ(hextest::textOf(board->board()), hextest::textOf(grid));
        EXPECT_EQ(board->pendingNodes(), before);
        EXPECT_EQ(board->board().pieces(), (std::vector<PieceId>{kSingle, kRhombus, kHook}));
        EXPECT_EQ(cellsShowingFills(board), 2);
        seconds(0.3f);
        EXPECT_EQ(rhombus->getPosition(), rhombus->homePos);
        EXPECT_FLOAT_EQ(rhombus->getScale(), 0.6f);
        EXPECT_EQ(rhombus->getLocalZOrder(), 10);
        EXPECT_EQ(board->score(), 120);
    }
}

TEST_F(HexScreenTest, TouchOutsideEverySlotPutsTheHeldPieceBack) {
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    PendingNode* left = board->pendingNodes()[0];
    PendingNode* right = board->pendingNodes()[2];
    audio().clear();

    // Presses away from the middle but still inside the touch area, which reaches 100 units to the
    // sides and 85 up and down.
    const Vec2 down = slotPoint(left) + Vec2(30, -40);
    touch(TouchPhase::Began, down);
    EXPECT_EQ(board->selectedNode(), left);
    // The piece jumps to its offset from the finger on the press itself, before any frame has
    // passed.
    EXPECT_EQ(left->getPosition(), down + left->getOffsetSize());
    // A second touch on the held piece changes nothing; one on another piece swaps them.
    touch(TouchPhase::Began, slotPoint(left));
    EXPECT_EQ(board->selectedNode(), left);
    EXPECT_EQ(audio().effects("Click-shape.mp3"), 1);
    // Taking the right piece has to let go of the left one in the same touch, since one piece at
    // most can be selected.
    touch(TouchPhase::Began, slotPoint(right));
    EXPECT_EQ(board->selectedNode(), right);
    EXPECT_EQ(right->getLocalZOrder(), 20);
    EXPECT_EQ(left->getLocalZOrder(), 10);
    EXPECT_EQ(audio().effects("Click-shape.mp3"), 2);
    step(6);

    // Between the slots and below them nothing is picked up, and the held piece goes home.
    for (Vec2 outside : {Vec2(240, 250), Vec2(360, 60), Vec2(360, 700)}) {
        // Picks the right piece up again for each point, because the round before ended with it
        // put back. In the first round it is already held and this touch changes nothing.
        touch(TouchPhase::Began, slotPoint(right));
        EXPECT_EQ(board->selectedNode(), right);
        // The slots span x from 20 to 220, 260 to 460 and 500 to 700, and y from 165 to 335. The
        // three points are in a gap, below the slots and above them on the board.
        touch(TouchPhase::Began, outside);
        EXPECT_EQ(board->selectedNode(), nullptr);
        seconds(0.3f);
        EXPECT_EQ(right->getPosition(), right->homePos);
        EXPECT_FLOAT_EQ(right->getScale(), 0.6f);
        EXPECT_EQ(right->getLocalZOrder(), 10);
    }
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_EQ(filledCount(board), 0);
    EXPECT_EQ(board->score(), 0);
    // Putting a piece back by a touch elsewhere is not a failed drop, so it makes no failure
    // sound.
    EXPECT_EQ(audio().effects("Move-Fail.mp3"), 0);
}

TEST_F(HexScreenTest, PlacementPopsUpItsFortyPoints) {
    saveHexGame(hextest::emptyGrid(), {kSingle, kSingle, kSingle}, 40);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // Nothing may be at this z order before the drop, or it would be counted among the popups.
    EXPECT_EQ(childrenAtZ(board, 350), 0);
    dragPiece(board, 0, 6, 3);
    EXPECT_EQ(board->score(), 80);
    std::vector<eng::Node*> popups;
    for (eng::Node* child : board->getChildren()) {
        // The popups are found by their z order, 350, which is well above that of the pieces.
        if (child->getLocalZOrder() == 350) popups.push_back(child);
    }
    ASSERT_EQ(popups.size(), 2u);  // the plus and the digits
    const Vec2 cell = board->getPointByRowCol(6, 3);
    for (eng::Node* p : popups) {
        // The board drops its own reference when a popup ends, so the test holds one to be able to
        // look at the node afterwards.
        p->retain();
        // The plus and the digits stand side by side, so each may be a few units off the cell's
        // centre.
        EXPECT_NEAR(p->getPositionX(), cell.x, 10.0f);
        EXPECT_GE(p->getPositionY(), cell.y);  // it has begun to rise from the cell
        EXPECT_LT(p->getPositionY(), cell.y + 100.0f);
    }
    // It flies up, comes back down fading, and goes.
    seconds(0.5f);
    for (eng::Node* p : popups) EXPECT_GT(p->getPositionY(), cell.y + 150.0f);
    seconds(0.7f);
    for (eng::Node* p : popups) {
        // No parent means that the popup has left the board by itself. The test's reference can
        // then be given back.
        EXPECT_EQ(p->getParent(), nullptr);
        p->release();
    }
    EXPECT_EQ(childrenAtZ(board, 350), 0);
}

// Opening the board hands every sound its clears can play (all twelve combo sounds) and the
// new-best banner's words in the player's language to the worker, so that no clear, however
// long its combo, decodes one on its own frame.
TEST_F(HexScreenTest, OpeningTheBoardDecodesEveryComboSoundAndTheBannerAhead) {
    auto& audio = eng::AudioEngine::instance();
    audio.shutdown();  // what earlier tests of the process decoded
    // Their images too, and those still on the way: an earlier board opened in Chinese may have
    // its banner's words decoding yet, which would land in the cache during this test.
    eng::TextureCache::instance().reset();
    game().chineseText = false;  // as the launch was told
    ASSERT_NE(openBoard(), nullptr);
    ASSERT_TRUE(audio.waitForEffectPreloads(testing_support::kBackgroundWorkLimit));
    ASSERT_TRUE(testing_support::stepUntil(
        [] { return eng::TextureCache::instance().pendingAsyncCount() == 0; }, [] { step(); }));
    for (int combo = 1; combo <= HexBoard::kComboSounds; ++combo) {
        const std::string sound = "ui_yj" + std::to_string(combo) + ".mp3";
        EXPECT_TRUE(audio.isEffectLoaded(sound)) << sound;
    }
    EXPECT_NE(eng::TextureCache::instance().getTextureForKey("jues_en.png"), nullptr);
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey("jues_cn.png"), nullptr);
}

}  // namespace
