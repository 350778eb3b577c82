#pragma once
// What the board benchmarks share: a fresh store and game state in a temporary directory with the
// repository's content and sound off (and the how-to page already seen), a software renderer
// drawn into when a case asks for it, and one frame (the director's step, plus the draw list when
// nothing draws).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameManage.h"
#include "tests/support/ClassicBoardWorld.h"

namespace benchsupport {

constexpr float kFrame = 1.0f / 60.0f;

// The store, the content and a game state with sound off; made once per program.
struct BenchState {
    BenchState() {
        std::string dir = (std::filesystem::temp_directory_path() / "brisel-bench-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) std::abort();
        eng::FileUtils::instance().setWritablePath(dir);
        eng::KeyValueStore::instance().open(dir + "/store.sqlite");
        // As after a player's first classic game: the how-to page, shown over the first board
        // of a new store, would otherwise cover whichever classic case runs first (its dimmed
        // page drawn over the idle board, its touch blocker swallowing the six-line drop).
        eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 1);
        classictest::useShippedContent();
        game.SoundOn = false;
    }
    GameManage game{eng::KeyValueStore::instance()};
};

inline std::unique_ptr<eng::SdlRenderer>& renderer() {
    static std::unique_ptr<eng::SdlRenderer> r;
    return r;
}

inline void useRenderer(bool drawn) {
    if (drawn && !renderer()) renderer() = eng::SdlRenderer::createHeadless(540, 960);
    eng::Director::instance().setRenderer(drawn ? renderer().get() : nullptr);
}

inline void frame(eng::DrawList& list) {
    auto& director = eng::Director::instance();
    director.step(kFrame);
    if (director.getRenderer() == nullptr) {
        list.clear();
        director.buildDrawList(list);
    }
}

// An idle case's argument: 0 not drawn, 1 drawn as a run draws it (an unchanged frame is not
// drawn again), 2 drawn in full every frame (what drawing the board costs: the busy frames'
// measure).
inline void idleFrame(eng::DrawList& list, long mode) {
    if (mode == 2 && renderer()) renderer()->invalidateFrame();
    frame(list);
}

// The idle case of a board: `open` shows the board, then each iteration is one idle frame in
// the mode of the case's argument; the quads counted when nothing is drawn.
template <class Open>
void idleBoardFrames(benchmark::State& state, Open open) {
    open();
    useRenderer(state.range(0) != 0);
    eng::DrawList list;
    for (auto _ : state) {
        idleFrame(list, state.range(0));
        benchmark::DoNotOptimize(list.size());
    }
    if (state.range(0) == 0) state.counters["quads"] = static_cast<double>(list.size());
    useRenderer(false);
    eng::Director::instance().reset();
}

}  // namespace benchsupport
