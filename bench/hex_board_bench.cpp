// Frame cost of the hexagonal board: an idle board against its busiest frames. A drop of the
// single cell on the middle cell completes the three longest lines at once; they clear one every
// half second, each with its burst of cell effects and pop-ups, the last with the praise banner;
// and the end of a game greys the board in a wave. A frame is the director's step plus the
// drawing (in software, as headless runs draw).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BoardBenchSupport.h"
#include "boards/Random.h"
#include "boards/hex/GameLayer.h"
#include "boards/hex/HexGeometry.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/base/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Touch.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameManage.h"
#include "tests/support/ClassicBoardWorld.h"

namespace {

using benchsupport::frame;
using benchsupport::useRenderer;

// The shared state and this board's catalogue.
struct World : benchsupport::BenchState {
    World() { shapes.init(); }
    PendingTileManager shapes;
};

World& world() {
    static World w;
    return w;
}

enum class Board { Idle, ThreeLines, Stuck };

// Idle: a few scattered cells. Three lines: row 4 and the two long diagonals full but for the
// middle cell, the single cell waiting on the left. Stuck: every cell but the middle filled and
// only four-cell pieces waiting, so the game ends as soon as it is tested.
GameLayer* openBoard(Board kind) {
    World& w = world();
    classictest::showDesign("bench");
    gameRandom().seed(3);
    MatrixRecord& m = w.game.playerMatrixData;
    m = initialMatrixRecord();
    for (int r = 0; r < kHexGridSize; ++r) {
        for (int c = 0; c < kHexGridSize; ++c) {
            if (!isHexCell(r, c) || (r == 4 && c == 4)) continue;
            bool filled = false;
            switch (kind) {
                case Board::Idle:
                    filled = (r * 5 + c * 3) % 7 == 0;
                    break;
                case Board::ThreeLines:
                    filled = r == 4;  // the diagonals follow below
                    break;
                case Board::Stuck:
                    filled = true;
                    break;
            }
            if (filled) m[MatrixSlot::kHexCells + 9 * r + c] = 1;
        }
    }
    if (kind == Board::ThreeLines) {
        // The two lines of length 9 through the middle, whichever cells they are.
        for (const HexLine& line : hexLines()) {
            if (line.length() != 9) continue;
            for (BoardCell cell : line.cells) {
                if (!(cell.row == 4 && cell.col == 4))
                    m[MatrixSlot::kHexCells + 9 * cell.row + cell.col] = 1;
            }
        }
    }
    m[MatrixSlot::kHexScore] = 40;
    const int pieces[6] = {2, 0, 3, 0, 5, 2};
    for (int i = 0; i < 6; ++i)
        m[MatrixSlot::kHexPieces + i] = kind == Board::Stuck && i == 0 ? 3 : pieces[i];
    w.game.playerData = initialPlayerRecord();
    w.game.playerData[PlayerSlot::kHexBest] = 41;

    eng::Scene* scene = eng::Scene::create();
    GameLayer* layer = GameLayer::create(w.game, w.shapes);
    scene->addChild(layer);
    eng::Director::instance().runWithScene(scene);
    eng::DrawList list;
    for (int i = 0; i < 30; ++i) frame(list);
    return layer;
}

void BM_HexIdleFrame(benchmark::State& state) {
    benchsupport::idleBoardFrames(state, [] { openBoard(Board::Idle); });
}

// `after` frames after the drop of the single cell on the middle: 1 clears the first line, 61
// the third with the praise, 70 is the frame with the most effects still running.
void BM_HexThreeLineFrame(benchmark::State& state) {
    const int after = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    eng::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        GameLayer* layer = openBoard(Board::ThreeLines);
        useRenderer(drawn);
        auto& input = eng::Director::instance().getEventDispatcher();
        PendingNode* single = layer->pendingNodes()[0];
        input.queueTouch(eng::TouchPhase::Began,
                         eng::Vec2(single->touchRect.getMidX(), single->touchRect.getMidY()));
        for (int i = 0; i < 8; ++i) frame(list);
        eng::Vec2 to =
            layer->getPointByRowCol(4, 4) - single->firstCellPosition() - single->getOffsetSize();
        input.queueTouch(eng::TouchPhase::Moved, to);
        frame(list);
        input.queueTouch(eng::TouchPhase::Ended, to);
        frame(list);
        for (int i = 0; i < after; ++i) frame(list);
        state.ResumeTiming();
        frame(list);
        state.PauseTiming();
        const bool threeLines = layer->board().lineCount() == 3;
        useRenderer(false);
        eng::Director::instance().reset();
        if (!threeLines) {
            state.SkipWithError("the drop did not complete the three long lines");
            break;
        }
        state.ResumeTiming();
    }
}

// `after` frames after the verdict: the grey wave in full swing.
void BM_HexGameOverWaveFrame(benchmark::State& state) {
    const int after = static_cast<int>(state.range(0));
    eng::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        GameLayer* layer = openBoard(Board::Stuck);
        useRenderer(true);
        for (int i = 0; i < after; ++i) frame(list);
        state.ResumeTiming();
        frame(list);
        state.PauseTiming();
        const bool over = layer->isGameOver();
        useRenderer(false);
        eng::Director::instance().reset();
        if (!over) {
            state.SkipWithError("the stuck game did not end");
            break;
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HexIdleFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HexThreeLineFrame)
    ->ArgNames({"after", "drawn"})
    ->ArgsProduct({{1, 61, 70}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);
BENCHMARK(BM_HexGameOverWaveFrame)
    ->ArgName("after")
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
