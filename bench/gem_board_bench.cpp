// Frame cost of the gem board: an idle board against its busiest frames. One single cell dropped
// on (0, 9) completes row 0 and column 9 together: both clear with their cell effects, (0, 9)
// stays as a cross cell, and the cross cell at (0, 0) on row 0 is set off. A second later its
// blast runs down column 0 with its streak and sparks, meets the cross cell at (5, 0) and sets
// that off, and along row 0 it meets the new cross cell at (0, 9); a second after that the two
// chained blasts run along row 5 and down column 9. A frame is the director's
// step plus the drawing (in software, as headless runs draw).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BoardBenchSupport.h"
#include "boards/Random.h"
#include "boards/gem/GemBoard.h"
#include "boards/gem/GemGameLayer.h"
#include "boards/gem/GemPendingTileManager.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "state/GameManage.h"
#include "tests/support/ClassicBoardWorld.h"

namespace {

using benchsupport::frame;
using benchsupport::useRenderer;

struct World : benchsupport::BenchState {
    World() { shapes.init(); }
    GemPendingTileManager shapes;
};

World& world() {
    static World w;
    return w;
}

GemGameLayer* openBoard() {
    World& w = world();
    classictest::showDesign("bench");
    gameRandom().seed(3);
    GemMatrixRecord& g = w.game.playerGemMatrixData;
    g = initialGemMatrixRecord();
    auto put = [&](int r, int c, int value) { g[GemSlot::kCells + 10 * r + c] = value; };
    for (int c = 1; c < 9; ++c) put(0, c, 3);  // row 0 but for (0, 9)
    for (int r = 1; r < 10; ++r) {
        put(r, 0, 5);  // column 0 under the first cross cell
        put(r, 9, 2);  // column 9 but for (0, 9)
    }
    for (int c = 1; c < 9; ++c) put(5, c, 6);  // row 5, for the chained blast
    put(0, 0, GemBoard::kCross);
    put(5, 0, GemBoard::kCross);
    g[GemSlot::kScore] = 40;
    const int pieces[6] = {0, 0, 6, 0, 4, 1};  // the single cell first
    for (int i = 0; i < 6; ++i) g[GemSlot::kPieces + i] = pieces[i];

    eng::Scene* scene = eng::Scene::create();
    GemGameLayer* layer = GemGameLayer::create(w.game, w.shapes);
    scene->addChild(layer);
    eng::Director::instance().runWithScene(scene);
    eng::DrawList list;
    for (int i = 0; i < 30; ++i) frame(list);
    return layer;
}

void BM_GemIdleFrame(benchmark::State& state) {
    benchsupport::idleBoardFrames(state, [] { openBoard(); });
}

// `after` frames after the drop: 1 is the double clear, 62 the first blast's streak leaving
// (0, 0) (its way right meets the new cross cell at (0, 9) and sets that off too), 80 its sparks
// half way down, 122 the chained blasts leaving (5, 0) and (0, 9), 140 their streaks half way.
void BM_GemChainedBlastFrame(benchmark::State& state) {
    const int after = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    eng::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        GemGameLayer* layer = openBoard();
        useRenderer(drawn);
        classictest::dragPiece(layer, 0, 0, 9);
        for (int i = 0; i < after; ++i) frame(list);
        state.ResumeTiming();
        frame(list);
        state.PauseTiming();
        const GemBoard& board = static_cast<const GemBoard&>(layer->board());
        bool played = board.cell(0, 0) == SquareBoard::kEmpty;
        if (after < 60) played = played && board.isCross(0, 9);
        if (after >= 125) played = played && board.cell(5, 4) == SquareBoard::kEmpty;
        if (!drawn) state.counters["quads"] = static_cast<double>(list.size());
        useRenderer(false);
        eng::Director::instance().reset();
        if (!played) {
            state.SkipWithError("the drop did not set off the two blasts");
            break;
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_GemIdleFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GemChainedBlastFrame)
    ->ArgNames({"after", "drawn"})
    ->ArgsProduct({{1, 62, 80, 122, 140}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
