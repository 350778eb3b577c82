#pragma once
// The application launched headless on a fresh store: the real content, a stand-in for the
// app's Java utility class (an English device unless told otherwise), and a view of a phone's
// frame. Frames are stepped by hand, 1/60 s each.

#include <memory>

#include "app/AppDelegate.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "game/platform/JavaUtilsHost.h"
#include "game/state/GameStateFixture.h"
#include "tests/support/Frames.h"

class AppFixture : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        eng::Director::instance().reset();
        eng::FileUtils::instance().setContentRoot(BRISEL_CONTENT_DIR);
        host_ = std::make_unique<JavaUtilsHost>(0);
        app_ = std::make_unique<AppDelegate>();
        // A player who has seen the how-to page: it does not open over the classic board.
        eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 1);
    }

    void TearDown() override {
        eng::Director::instance().reset();
        app_.reset();
        host_.reset();
        GameStateFixture::TearDown();
    }

    static eng::Director& director() { return eng::Director::instance(); }
    AppDelegate& app() { return *app_; }
    // The launched app's game state.
    GameManage& game() { return app_->gameState(); }
    // The process ends and a new one starts, with the same store file.
    void relaunchProcess() {
        director().reset();
        app_.reset();
        reopenStore(storePath());
        app_ = std::make_unique<AppDelegate>();
        launch();
    }
    JavaUtilsHost& javaHost() { return *host_; }

    // The platform's part: a view of the window, then the launch.
    void launch(eng::Size frame = {1080, 1920}) {
        director().setOpenGLView(eng::View::create("test", frame));
        ASSERT_TRUE(app().applicationDidFinishLaunching());
    }

    static void stepFrames(int frames) { testframes::stepFrames(frames); }

private:
    std::unique_ptr<JavaUtilsHost> host_;
    std::unique_ptr<AppDelegate> app_;
};
