// The launch sequence: surface attributes, design resolution by screen shape, search folders by
// device language, saved records and catalogues ready before the first scene.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "boards/Environment.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/gem/GemPendingTileManager.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/scene/Scene.h"
#include "game/app/AppFixture.h"

namespace {

using AppLaunch = AppFixture;

// Gives the whole expected list in order. The tests compare it with ==, so an extra, missing or
// moved folder fails, and the language folder has to come last.
std::vector<std::string> searchFolders(const char* languageFolder) {
    return {"data", "gameui", "sound", "snd", "loading", "rate", "common", languageFolder};
}

TEST_F(AppLaunch, AsksForAnRgba8SurfaceWithDepth24AndStencil8) {
    // The attributes are static and outlive one test, so they start at 1 here. The values checked
    // below can then only come from initGLContextAttrs.
    eng::Application::setGLContextAttrs(eng::GLContextAttrs{1, 1, 1, 1, 1, 1});
    app().initGLContextAttrs();
    eng::GLContextAttrs attrs = eng::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
}

struct LanguageCase {
    const char* name;
    std::optional<int> isZh;  // nullopt: the Java method is missing
    const char* lastFolder;
};

TEST_F(AppLaunch, SearchFoldersEndWithTheDeviceLanguage) {
    // The case that removes the Java method runs last, so the cases before it still have the
    // method to answer them.
    const LanguageCase cases[] = {
        {"English device", 0, "ui_en"},
        {"Chinese device", 1, "ui_cn"},
        {"any non-zero answer", 3, "ui_cn"},
        {"no Java class to ask", std::nullopt, "ui_cn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isZh) {
            javaHost().setZh(*c.isZh);
        } else {
            // "()I" is the JNI signature of a method that takes no arguments and returns an int.
            javaHost().remove("isZh", "()I");
        }
        // Called once per case on the same app, so it must replace the earlier list; appending
        // would fail from the second case on.
        app().setResourceSearchPath();
        EXPECT_EQ(eng::FileUtils::instance().searchPaths(), searchFolders(c.lastFolder));
    }
}

TEST_F(AppLaunch, SearchFoldersFindTheContentOfTheirLanguage) {
    javaHost().setZh(0);
    app().setResourceSearchPath();
    std::string english = eng::FileUtils::instance().fullPathForFilename("modewz01.png");
    // The same file name is looked up again after the switch, so an answer kept from the English
    // folders would fail the last check.
    javaHost().setZh(1);
    app().setResourceSearchPath();
    std::string chinese = eng::FileUtils::instance().fullPathForFilename("modewz01.png");

    EXPECT_NE(english.find("/ui_en/"), std::string::npos) << english;
    EXPECT_NE(chinese.find("/ui_cn/"), std::string::npos) << chinese;
}

struct ScreenCase {
    const char* name;
    eng::Size frame;
    eng::ResolutionPolicy policy;
    // In design units, not pixels of the frame.
    eng::Size visible;
};

// Tall screens see the whole 720-unit width, the others the whole 1280-unit height.
TEST_F(AppLaunch, DesignResolutionFollowsTheScreenShape) {
    using P = eng::ResolutionPolicy;
    // FixedHeight scales by height: 1080 x 2246 shows 1080 * 1280 / 2246, about 615.5 units
    // across. FixedWidth scales by width: 1080 x 2248 shows 2248 * 720 / 1080, about 1498.7 units
    // up. The first two rows differ by two pixels and pin the switch between policies. The last
    // row is FixedWidth although its ratio of 1.67 is below the 1.78 of 1080 x 1920, so the ratio
    // alone does not decide.
    const ScreenCase cases[] = {
        {"1080 x 2248, tall", {1080, 2248}, P::FixedWidth, {720, 2248 * 720 / 1080.0f}},
        {"1080 x 2246", {1080, 2246}, P::FixedHeight, {1080 * 1280 / 2246.0f, 1280}},
        {"1080 x 1920", {1080, 1920}, P::FixedHeight, {720, 1280}},
        {"1536 x 2048 tablet", {1536, 2048}, P::FixedHeight, {960, 1280}},
        {"600 x 1000 narrow window", {600, 1000}, P::FixedWidth, {720, 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One app is launched repeatedly, so the director is reset before it gets the next view.
        director().reset();
        launch(c.frame);
        eng::View* view = director().getOpenGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        // The visible sizes are float quotients, so they are compared with a small tolerance.
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 0.01);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 0.01);
        EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    }
}

// Records are in memory, the catalogue built and the first scene running once the launch
// returns; with no view handed over, the launch makes one.
TEST_F(AppLaunch, LaunchLoadsRecordsBuildsCatalogueAndRunsTheFirstScene) {
    PlayerRecord stored{0, 4500, 300, 20, 0};
    // Stored before the launch, which is when the records are read.
    eng::KeyValueStore::instance().setDataForKey("data", stored.data(), sizeof(stored));

    // Called directly because the fixture's launch() would hand over a view first.
    ASSERT_TRUE(app().applicationDidFinishLaunching());

    EXPECT_NE(director().getOpenGLView(), nullptr);
    EXPECT_EQ(game().playerData, stored);
    EXPECT_EQ(game().getGameMaxScore(), 4500);
    ASSERT_NE(gEnv->classicTileManager, nullptr);
    // Looking up a tile shows that the catalogue is filled, not merely that the pointer is set.
    EXPECT_NE(gEnv->classicTileManager->getTiles(7, 3), nullptr);
    ASSERT_NE(gEnv->hexTileManager, nullptr);
    EXPECT_NE(gEnv->hexTileManager->getTiles(5, 2), nullptr);
    ASSERT_NE(gEnv->gemTileManager, nullptr);
    EXPECT_NE(gEnv->gemTileManager->getTiles(11, 0), nullptr);
    ASSERT_NE(director().getRunningScene(), nullptr);
    // The first scene opens no classic board.
    EXPECT_EQ(gEnv->classicLayer, nullptr);
}

TEST_F(AppLaunch, JavaQuitEndsTheApp) {
    launch();
    // The JNI entry point is called as a plain function, with null for the environment and the
    // class.
    Java_com_Velmora_tools_VelmoraJavaBridge_callFunctionQuit(nullptr, nullptr);
    EXPECT_TRUE(director().hasEnded());
}

}  // namespace
