#pragma once
// A live hexagonal board screen in a headless director: 720 × 1280 design units, the repository's
// content, a fresh store and game state per test, the hexagonal catalogue in gEnv, the stand-in
// Java class and the audio log. Saved games are written into the game state's hex slots before
// the screen is created, so it resumes them; a finger drags pieces through the event dispatcher.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BoardLauncher.h"
#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/hex/GameLayer.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Touch.h"
#include "game/hex/HexBoardFixture.h"
#include "game/platform/JavaUtilsHost.h"
#include "game/screens/ScreenTestSupport.h"
#include "game/state/GameStateFixture.h"
#include "state/BoardRecord.h"
#include "tests/support/ClassicBoardWorld.h"
#include "tests/support/Frames.h"

namespace hexscreen {

using hextest::Grid;

// One of the three classes of a 3-colouring of the hexagon: neighbouring cells never share a
// class, and every line of three or more cells holds all three. Rows are offset like the board's
// (odd rows half a cell to the right).
inline int colourClass(int row, int col) {
    const int q = col - (row - (row & 1)) / 2;
    return ((q - row) % 3 + 3) % 3;
}

inline bool onLine(const HexLine& line, BoardCell cell) {
    for (BoardCell c : line.cells) {
        if (c == cell) return true;
    }
    return false;
}

// Every cell filled except those of class 0, which stand alone: only a single cell fits, and no
// line is full. The cells of the lines in `kept` stay filled, but for `gaps`, which are emptied.
inline Grid sparseGrid(const std::vector<int>& kept = {}, std::vector<BoardCell> gaps = {}) {
    Grid g = hextest::fullGrid();
    const std::vector<HexLine>& lines = hexLines();
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (!isHexCell(r, c) || colourClass(r, c) != 0) continue;
            bool keep = false;
            for (int n : kept) keep = keep || onLine(lines[n], {r, c});
            if (!keep) g[r][c] = '.';
        }
    }
    for (BoardCell c : gaps) g[c.row][c.col] = '.';
    return g;
}

// Numbers in hexLines() of the lines with no empty cell.
inline std::vector<int> fullLines(const Grid& g) {
    std::vector<int> full;
    const std::vector<HexLine>& lines = hexLines();
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        bool all = true;
        for (BoardCell c : lines[n].cells) all = all && g[c.row][c.col] != '.';
        if (all) full.push_back(n);
    }
    return full;
}

// The number in hexLines() of the line of this direction through this cell.
inline int lineThrough(int direction, BoardCell cell) {
    const std::vector<HexLine>& lines = hexLines();
    for (int n = 0; n < static_cast<int>(lines.size()); ++n) {
        if (lines[n].direction == direction && onLine(lines[n], cell)) return n;
    }
    return -1;
}

// The upper-left edge of the hexagon, from (0, 2) down to (4, 0), and the lower-left one.
inline const std::vector<BoardCell> kUpperLeftEdge = {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}};
inline const std::vector<BoardCell> kLowerLeftEdge = {{8, 2}, {7, 1}, {6, 1}, {5, 0}, {4, 0}};

// Shapes used by name, as (group, variant).
inline constexpr PieceId kSingle = hextest::kSingle;
inline constexpr PieceId kFourInARow = hextest::kFourInARow;
inline constexpr PieceId kRhombus = hextest::kRhombus;
inline constexpr PieceId kHook{0, 0};  // ..#./.#../..##

}  // namespace hexscreen

class HexScreenFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        setUpDirector();
        classictest::useShippedContent();
        shapes.init();
        savedCatalogue_ = gEnv->hexTileManager;
        gEnv->hexTileManager = &shapes;
        // The way back to the menu, as the app hands it to the game state.
        game().handOverNavigation(&navigation_);
        prepareRun();
        host_ = std::make_unique<JavaUtilsHost>(0);
        audio_ = std::make_unique<screentest::AudioLog>();
    }

    void TearDown() override {
        audio_.reset();
        eng::Director::instance().reset();
        EXPECT_EQ(gEnv->hexLayer, nullptr) << "a hex layer outlived its scene";
        gEnv->hexLayer = nullptr;
        gEnv->hexTileManager = savedCatalogue_;
        GameStateFixture::TearDown();
        host_.reset();
    }

    static void setUpDirector() { classictest::showDesign("hex-test"); }

    // The launcher puts the game in board mode 2 before the screen opens.
    void prepareRun() {
        game().gameMode = 2;
        gameRandom().seed(1);
    }

    // For a table of cases in one test: no screen, program-load records and an empty store.
    void freshRun() {
        eng::Director::instance().reset();
        setUpDirector();
        resetGameState();
        reopenFresh();
        prepareRun();
        audio().clear();
    }

    // The screen as the launcher shows it: the only child of a running scene named "hex".
    GameLayer* openBoard() {
        eng::Scene* scene = eng::Scene::create();
        scene->setName("hex");
        GameLayer* layer = GameLayer::create(game(), shapes);
        EXPECT_NE(layer, nullptr);
        if (layer == nullptr) return nullptr;
        scene->addChild(layer);
        eng::Director::instance().runWithScene(scene);
        step();
        return layer;
    }

    // A saved hexagonal game in the record's hex slots only: cell (r, c) at 100 + 9 r + c, the
    // score at 182, the pieces from 189. The classic slots are left as they are.
    void saveHexGame(const hexscreen::Grid& grid, std::array<PieceId, 3> pieces, int score) {
        const MatrixRecord hex = hextest::savedGame(grid, pieces, score);
        auto& record = game().playerMatrixData;
        for (int i = 0; i < 81; ++i) record[100 + i] = hex[100 + i];
        record[182] = hex[182];
        for (int i = 189; i <= 194; ++i) record[i] = hex[i];
    }

    // Whether the shape fits anywhere on the grid, as the board's rules decide.
    bool fitsOn(const hexscreen::Grid& grid, PieceId id) const {
        hextest::ScriptedRandom random;
        HexBoard scratch(shapes, random);
        MatrixRecord record = hextest::savedGame(grid, {id, id, id}, 1);
        scratch.loadFrom(BoardRecord(record, kHexBoardSlots));
        const PendingTile* tile = shapes.getTiles(id.group, id.variant);
        return tile != nullptr && scratch.fitsAnywhere(*tile);
    }

    static void step(int frames = 1) { testframes::stepFrames(frames); }
    static void seconds(float s) { testframes::stepSeconds(s); }
    static void touch(eng::TouchPhase phase, eng::Vec2 p) { testframes::touchAndStep(phase, p); }

    static eng::Vec2 slotPoint(const PendingNode* piece) {
        return eng::Vec2(piece->touchRect.getMidX(), piece->touchRect.getMidY());
    }

    // Where the finger goes so that the held piece (grown to full size) has its first cell on
    // board cell (row, col).
    static eng::Vec2 fingerFor(const GameLayer* layer, const PendingNode* piece, int row, int col) {
        return layer->getPointByRowCol(row, col) - piece->firstCellPosition() -
               piece->getOffsetSize();
    }

    // Picks piece k up, lets it grow to full size and holds it over (row, col).
    static PendingNode* holdOver(GameLayer* layer, int k, int row, int col) {
        PendingNode* piece = layer->pendingNodes().at(k);
        touch(eng::TouchPhase::Began, slotPoint(piece));
        step(6);
        touch(eng::TouchPhase::Moved, fingerFor(layer, piece, row, col));
        return piece;
    }

    // Picks piece k up, drags it over (row, col) and lets go there.
    static void dragPiece(GameLayer* layer, int k, int row, int col) {
        PendingNode* piece = holdOver(layer, k, row, col);
        touch(eng::TouchPhase::Ended, fingerFor(layer, piece, row, col));
    }

    // Drags piece k, whatever it is, to the first cell where the board says it fits.
    static void dragWhereItFits(GameLayer* layer, int k) {
        const PendingTile* shape = layer->board().pieceShape(k);
        ASSERT_NE(shape, nullptr);
        std::optional<BoardCell> at = layer->board().whereFits(*shape);
        ASSERT_TRUE(at.has_value());
        dragPiece(layer, k, at->row, at->col);
    }

    static int filledCount(const GameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) n += layer->board().isFilled(r, c) ? 1 : 0;
        }
        return n;
    }

    // Fill sprites the cell shows (a preview or a placed piece's cell); 0 for no cell.
    static int fillsOf(const GameLayer* layer, int row, int col) {
        GameElement* cell = layer->cellSprite(row, col);
        return cell != nullptr ? static_cast<int>(cell->getChildrenCount()) : 0;
    }

    static int cellsShowingFills(const GameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) n += fillsOf(layer, r, c) > 0 ? 1 : 0;
        }
        return n;
    }

    static int childrenAtZ(const eng::Node* node, int z) {
        int n = 0;
        for (eng::Node* child : node->getChildren()) n += child->getLocalZOrder() == z ? 1 : 0;
        return n;
    }

    // Where the piece's cells are drawn, in the layer's space.
    static std::vector<eng::Vec2> pieceCellCentres(const PendingNode* piece) {
        std::vector<eng::Vec2> at;
        for (eng::Node* cell : piece->getChildren()) {
            if (cell->getLocalZOrder() == WaitingPiece::kCellZ) {
                at.push_back(piece->convertToWorldSpace(cell->getPosition()));
            }
        }
        return at;
    }

    static void pressMenuButton(GameLayer* layer) {
        layer->enterBtnMenu(nullptr, eng::ui::TouchEventType::ENDED);
    }

    screentest::AudioLog& audio() { return *audio_; }
    JavaUtilsHost& javaHost() { return *host_; }

    PendingTileManager shapes;

private:
    PendingTileManager* savedCatalogue_ = nullptr;
    AppNavigation navigation_;
    std::unique_ptr<JavaUtilsHost> host_;
    std::unique_ptr<screentest::AudioLog> audio_;
};
