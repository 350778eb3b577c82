#pragma once
// A live classic board in a headless director: 720 × 1280 design units, the repository's
// content, a fresh store and game state per test (GameStateFixture) and the classic catalogue.
// Saved games are set up the way the program leaves them, in the game state's record, before the
// board is created, so the board resumes them.

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "app/BoardLauncher.h"
#include "boards/BoardCatalogues.h"
#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Touch.h"
#include "engine/ui/Widget.h"
#include "game/state/GameStateFixture.h"
#include "state/BoardScreen.h"
#include "support/EngineReset.h"
#include "tests/support/ClassicBoardWorld.h"
#include "tests/support/ClassicSavedGame.h"
#include "tests/support/Frames.h"

using Cell = classictest::Cell;
using Shape = classictest::Shape;

class ClassicBoardFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        setUpDirector();
        classictest::useShippedContent();
        classictest::installClassicCatalogue(shapes);
        // The boards the menu starts and the way between the screens, as the app hands them to
        // the game state.
        game().handOverBoards(&boards_, &runningBoard_);
        game().handOverNavigation(&navigation_);
        howToSeen();
        gameRandom().seed(1);
    }

    // A player who has seen the how-to page: it does not open over the board.
    static void howToSeen() { eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 1); }

    void TearDown() override {
        // The store is the fixture's, closed by it.
        testing_support::resetEngine(
            {eng::EngineService::FileUtils, eng::EngineService::KeyValueStore});
        GameStateFixture::TearDown();
    }

    static void setUpDirector() { classictest::showDesign("classic-test"); }

    // For a table of cases in one test: no board, program-load records and an empty store.
    void freshRun() {
        setUpDirector();
        resetGameState();
        reopenFresh();
        howToSeen();
        gameRandom().seed(1);
    }

    // The board as the launcher shows it: the only child of a running scene.
    BriselPuzzleGameLayer* openBoard() {
        eng::Scene* scene = eng::Scene::create();
        BriselPuzzleGameLayer* layer = BriselPuzzleGameLayer::create(game(), shapes);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer);
        eng::Director::instance().runWithScene(scene);
        step();
        return layer;
    }

    // A saved classic game: these cells filled (colour 3), these pieces waiting, this score.
    void saveGame(std::initializer_list<Cell> filled, std::array<Shape, 3> pieces, int score) {
        saveGame(std::vector<Cell>(filled), pieces, score);
    }
    void saveGame(const std::vector<Cell>& filled, std::array<Shape, 3> pieces, int score) {
        classictest::writeClassicGame(game().playerMatrixData, filled, pieces, score);
    }

    // Every cell of these rows, except the listed gaps.
    static std::vector<Cell> rowsExcept(std::initializer_list<int> rows,
                                        std::initializer_list<Cell> gaps) {
        return classictest::rowsExcept(rows, gaps);
    }

    static void step(int frames = 1) { testframes::stepFrames(frames); }
    static void seconds(float s) { testframes::stepSeconds(s); }
    static void touch(eng::TouchPhase phase, eng::Vec2 p) { testframes::touchAndStep(phase, p); }

    static eng::Vec2 slotPoint(const SquarePendingNode* piece) {
        return classictest::slotPoint(piece);
    }

    // Where the finger goes so that the held piece's first cell lies on board cell (row, col).
    static eng::Vec2 fingerFor(const BriselPuzzleGameLayer* layer, const SquarePendingNode* piece,
                               int row, int col) {
        return classictest::fingerFor(layer, piece, row, col);
    }

    // Picks piece k up, lets it grow to full size, drags it to (row, col) and lets go.
    static void dragPiece(BriselPuzzleGameLayer* layer, int k, int row, int col) {
        classictest::dragPiece(layer, k, row, col);
    }

    static int filledCount(const BriselPuzzleGameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) n += layer->board().isFilled(r, c) ? 1 : 0;
        }
        return n;
    }

    // Cells showing a block sprite (a preview or a placed block).
    static int cellsShowingBlocks(const BriselPuzzleGameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) n += layer->cellSprite(r, c)->blockSprite != nullptr;
        }
        return n;
    }

    // The board's menu button, as the player presses it.
    static void pressMenuButton(BriselPuzzleGameLayer* layer) {
        layer->enterBtnMenu(nullptr, eng::ui::TouchEventType::ENDED);
    }

    static int childrenAtZ(const eng::Node* node, int z) {
        int n = 0;
        for (eng::Node* child : node->getChildren()) n += child->getLocalZOrder() == z ? 1 : 0;
        return n;
    }

    BriselPuzzlePendingTileManager shapes;
    BoardCatalogues boards_;
    RunningBoard runningBoard_;
    AppNavigation navigation_;
};
