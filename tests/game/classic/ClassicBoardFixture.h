#pragma once
// A live classic board in a headless director: 720 × 1280 design units, the repository's
// content, a fresh store per test (GameStateFixture) and the classic catalogue in gEnv. Saved
// games are set up the way the program leaves them, in GameManage's record, before the board is
// created, so the board resumes them.

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "app/Environment.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/storage/FileUtils.h"
#include "game/state/GameStateFixture.h"

using Cell = std::pair<int, int>;
using Shape = std::pair<int, int>;  // (group, variant)

class ClassicBoardFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        setUpDirector();
        auto& files = eng::FileUtils::instance();
        files.setContentRoot(BRISEL_CONTENT_DIR);
        files.setSearchPaths(
            {"data", "gameui", "sound", "snd", "loading", "rate", "common", "ui_en"});
        shapes.init();
        gEnv->classicTileManager = &shapes;
        std::srand(1);
    }

    void TearDown() override {
        eng::Director::instance().reset();
        gEnv->classicTileManager = nullptr;
        GameStateFixture::TearDown();
    }

    static void setUpDirector() {
        auto& director = eng::Director::instance();
        director.reset();
        eng::View* view = eng::View::create("classic-test", eng::Size(720, 1280));
        view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::FixedHeight);
        director.setOpenGLView(view);
    }

    // For a table of cases in one test: no board, program-load records and an empty store.
    void freshRun() {
        setUpDirector();
        resetGameState();
        reopenFresh();
        std::srand(1);
    }

    // The board as the launcher shows it: the only child of a running scene.
    BriselPuzzleGameLayer* openBoard() {
        eng::Scene* scene = eng::Scene::create();
        BriselPuzzleGameLayer* layer = BriselPuzzleGameLayer::create();
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer);
        eng::Director::instance().runWithScene(scene);
        step();
        return layer;
    }

    // A saved classic game: these cells filled (colour 3), these pieces waiting, this score.
    static void saveGame(std::initializer_list<Cell> filled, std::array<Shape, 3> pieces,
                         int score) {
        auto& record = GameManage::playerMatrixData;
        for (int i = 0; i < 100; ++i) record[i] = -1;
        for (auto [r, c] : filled) record[10 * r + c] = 3;
        for (int k = 0; k < 3; ++k) {
            record[183 + 2 * k] = pieces[k].first;
            record[184 + 2 * k] = pieces[k].second;
        }
        record[181] = score;
    }

    // Every cell of these rows, except the listed gaps.
    static std::vector<Cell> rowsExcept(std::initializer_list<int> rows,
                                        std::initializer_list<Cell> gaps) {
        std::vector<Cell> cells;
        for (int r : rows) {
            for (int c = 0; c < 10; ++c) {
                bool gap = false;
                for (Cell g : gaps) gap = gap || g == Cell{r, c};
                if (!gap) cells.emplace_back(r, c);
            }
        }
        return cells;
    }

    static void saveGame(const std::vector<Cell>& filled, std::array<Shape, 3> pieces, int score) {
        saveGame({}, pieces, score);
        for (auto [r, c] : filled) GameManage::playerMatrixData[10 * r + c] = 3;
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().step(1.0f / 60.0f);
    }
    static void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    static void touch(eng::TouchPhase phase, eng::Vec2 p) {
        eng::Director::instance().getEventDispatcher().queueTouch(phase, p);
        step();
    }

    static eng::Vec2 slotPoint(const SquarePendingNode* piece) {
        return eng::Vec2(piece->touchRect.getMidX(), piece->touchRect.getMidY());
    }

    // Where the finger goes so that the held piece's first cell lies on board cell (row, col).
    static eng::Vec2 fingerFor(const BriselPuzzleGameLayer* layer, const SquarePendingNode* piece,
                               int row, int col) {
        return layer->getPointByRowCol(row, col) -
               piece->getPointByRowCol(piece->firstRow, piece->firstCol) - piece->getOffsetSize();
    }

    // Picks piece k up, lets it grow to full size, drags it to (row, col) and lets go.
    void dragPiece(BriselPuzzleGameLayer* layer, int k, int row, int col) {
        SquarePendingNode* piece = layer->pendingNodes.at(k);
        touch(eng::TouchPhase::Began, slotPoint(piece));
        step(6);
        eng::Vec2 to = fingerFor(layer, piece, row, col);
        touch(eng::TouchPhase::Moved, to);
        touch(eng::TouchPhase::Ended, to);
    }

    static int filledCount(const BriselPuzzleGameLayer* layer) {
        int n = 0;
        for (auto& row : layer->cells) {
            for (auto* cell : row) n += cell != nullptr && cell->filled ? 1 : 0;
        }
        return n;
    }

    static int childrenAtZ(const eng::Node* node, int z) {
        int n = 0;
        for (eng::Node* child : node->getChildren()) n += child->getLocalZOrder() == z ? 1 : 0;
        return n;
    }

    BriselPuzzlePendingTileManager shapes;
};
