// Frame cost of the classic board: an idle board against the busiest frame it makes, a six-line
// clear (every clear effect, the praise banner, the score popup and the new-best animation start
// in the same frame), and frames while all those effects run. A frame here is the director's
// step (input, updates, actions) plus building the draw list; rasterising is the renderer's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BoardBenchSupport.h"
#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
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
#include "tests/support/ClassicSavedGame.h"

namespace {

using benchsupport::frame;
using benchsupport::useRenderer;

// The shared state and this board's catalogue.
struct World : benchsupport::BenchState {
    World() { classictest::installClassicCatalogue(shapes); }
    BriselPuzzlePendingTileManager shapes;
};

World& world() {
    static World w;
    return w;
}

// A saved game of rows 0-2 and columns 0-2 full around an empty 3 × 3 corner, the 3 × 3 square
// waiting on the left, and a best just above the score, so that one drop clears six lines and
// passes the best at once.
BriselPuzzleGameLayer* openBoard(bool sixLines) {
    world();
    classictest::showDesign("bench");
    gameRandom().seed(3);

    std::vector<classictest::Cell> filled;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            bool corner = r < 3 && c < 3;
            bool cross = (r < 3 || c < 3) && !corner;
            bool scattered = !sixLines && (r * 7 + c * 3) % 5 == 0;
            if (cross || scattered) filled.emplace_back(r, c);
        }
    }
    GameManage& game = world().game;
    game.playerMatrixData = initialMatrixRecord();
    classictest::writeClassicGame(game.playerMatrixData, filled, {{{8, 0}, {6, 0}, {7, 1}}}, 40, 4);
    game.playerData = initialPlayerRecord();
    game.playerData[PlayerSlot::kClassicBest] = 41;

    eng::Scene* scene = eng::Scene::create();
    BriselPuzzleGameLayer* layer = BriselPuzzleGameLayer::create(game, world().shapes);
    scene->addChild(layer);
    eng::Director::instance().runWithScene(scene);
    eng::DrawList list;
    for (int i = 0; i < 30; ++i) frame(list);
    return layer;
}

// Picks the square up and holds it over the empty corner, ready to drop.
eng::Vec2 holdSquareOverCorner(BriselPuzzleGameLayer* layer) {
    auto& input = eng::Director::instance().getEventDispatcher();
    SquarePendingNode* square = layer->pendingNodes()[0];
    eng::Vec2 slot(square->touchRect.getMidX(), square->touchRect.getMidY());
    eng::DrawList list;
    input.queueTouch(eng::TouchPhase::Began, slot);
    for (int i = 0; i < 8; ++i) frame(list);
    eng::Vec2 to = classictest::fingerFor(layer, square, 0, 0);
    input.queueTouch(eng::TouchPhase::Moved, to);
    frame(list);
    return to;
}

void BM_IdleBoardFrame(benchmark::State& state) {
    benchsupport::idleBoardFrames(state, [] { openBoard(false); });
}

// `after` frames after the drop: 0 is the frame of the drop itself; 22 is the costliest one
// (the cells' glows and rings at their widest, the banner's rays grown, the last cells' shards
// still flying; a scan of the frames after the drop peaks between 20 and 22).
void BM_SixLineClearFrame(benchmark::State& state) {
    const int after = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    eng::DrawList list;
    for (auto _ : state) {
        state.PauseTiming();
        BriselPuzzleGameLayer* layer = openBoard(true);
        useRenderer(drawn);
        eng::Vec2 at = holdSquareOverCorner(layer);
        eng::Director::instance().getEventDispatcher().queueTouch(eng::TouchPhase::Ended, at);
        for (int i = 0; i < after; ++i) frame(list);
        state.ResumeTiming();
        frame(list);
        state.PauseTiming();
        if (layer->score() != 40 + 2190 || world().game.getGameMaxScore() != layer->score()) {
            state.SkipWithError("the drop did not clear six lines and pass the best");
        }
        if (!drawn) state.counters["quads"] = static_cast<double>(list.size());
        useRenderer(false);
        eng::Director::instance().reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_IdleBoardFrame)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixLineClearFrame)
    ->ArgNames({"after", "drawn"})
    ->ArgsProduct({{0, 10, 22}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
