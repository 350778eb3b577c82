// Starting a board as the menu's play button does, on the real classic board.

#include <gtest/gtest.h>

#include <chrono>

#include "app/AppDelegate.h"
#include "app/BoardLauncher.h"
#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "engine/base/MainThread.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/AppFixture.h"
#include "screens/BriselPuzzleMainMenuLayer.h"

namespace {

using BoardLauncher = AppFixture;

TEST_F(BoardLauncher, FirstSceneIsTheMainMenu) {
    launch();
    eng::Scene* scene = director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getName(), "menu");
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<BriselPuzzleMainMenuLayer*>(scene->getChildren()[0]), nullptr);
}

TEST_F(BoardLauncher, BoardsThatDoNotExistLeaveEverythingAsItIs) {
    launch();
    eng::Scene* first = director().getRunningScene();
    // A known mode to compare with: a refused start must not have written its own number first.
    game().gameMode = 0;
    for (int mode : {-1, 3, 7}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(startBoard(game(), mode));
        // Half a second, longer than a board's 0.36 s fade, so a scene change started by mistake
        // would have shown by now.
        stepFrames(30);
        EXPECT_EQ(director().getRunningScene(), first);
        EXPECT_EQ(game().gameMode, 0);
    }
}

TEST_F(BoardLauncher, ClassicBoardFadesInAsTheSceneNamedClassic) {
    launch();
    // Starts from another mode, so the 0 expected below must have been written by startBoard.
    game().gameMode = 2;
    ASSERT_TRUE(startBoard(game(), kClassicBoard));
    EXPECT_EQ(game().gameMode, 0);
    stepFrames(1);
    EXPECT_TRUE(director().isInTransition());  // a fade, not a cut

    stepFrames(30);  // the 0.36 s fade is over
    eng::Scene* scene = director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(scene->getName(), "classic");
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], static_cast<eng::Node*>(gEnv->classicLayer));
}

// Every start reseeds through seedRandom, so with a fixed seed two starts deal the same pieces.
TEST_F(BoardLauncher, FixedSeedDealsTheSamePiecesOnEveryStart) {
    launch();
    setFixedRandomSeed(77);
    auto dealt = [&] {
        EXPECT_TRUE(startBoard(game(), kClassicBoard));
        stepFrames(30);
        EXPECT_NE(gEnv->classicLayer, nullptr);
        std::vector<std::pair<int, int>> pieces;
        if (gEnv->classicLayer) {
            for (const auto& p : gEnv->classicLayer->boardState().pieces) {
                pieces.emplace_back(p.group, p.variant);
            }
        }
        return pieces;
    };
    auto first = dealt();
    gameRandom().seed(1);  // whatever the generator did in between
    auto second = dealt();
    clearFixedRandomSeed();
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second);
}

// The screen a fade goes to has its images decoded on the worker while the old one darkens: its
// build, at the fade's middle, decodes none itself, and nor does what it opens as it comes in
// (the how-to page over a player's first classic game). Each way there and back to the menu.
TEST_F(BoardLauncher, AFadeDecodesTheNextScreensImagesAheadOfItsBuild) {
    struct Case {
        const char* board;
        int mode;
        bool firstClassicGame;
    };
    auto& cache = eng::TextureCache::instance();
    // Until the images asked for in the background have come (the launch's, a board's effects),
    // so that none of them arrives during the next case.
    auto settle = [&] {
        stepFrames(1);
        for (int i = 0; i < 600 && cache.pendingAsyncCount() > 0; ++i) {
            eng::waitForMainThreadTasks(1, std::chrono::seconds(10));
            stepFrames(1);
        }
        ASSERT_EQ(cache.pendingAsyncCount(), 0);
    };
    for (const Case& c : {Case{"classic", kClassicBoard, true}, Case{"gem", kGemBoard, false},
                          Case{"hex", kHexBoard, false}, Case{"classic", kClassicBoard, false}}) {
        SCOPED_TRACE(c.board);
        launch();
        settle();
        eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", c.firstClassicGame ? 0 : 1);
        const int decodedBefore = cache.decodedByAddImage();
        ASSERT_TRUE(startBoard(game(), c.mode));
        stepFrames(30);  // the 0.36 s fade is over
        ASSERT_EQ(director().getRunningScene()->getName(), c.board);
        if (c.firstClassicGame) {
            EXPECT_NE(director().getRunningScene()->getChildByName("desc"), nullptr);
        }
        EXPECT_EQ(cache.decodedByAddImage(), decodedBefore) << "decoded by the board's build";

        returnToMenu(game());
        stepFrames(30);
        ASSERT_EQ(director().getRunningScene()->getName(), "menu");
        EXPECT_EQ(cache.decodedByAddImage(), decodedBefore) << "decoded by the menu's build";
        settle();
        director().reset();
        eng::TextureCache::instance().removeAllTextures();  // the next case decodes anew
    }
}

}  // namespace
