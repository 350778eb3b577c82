#include "app/AppDelegate.h"

#include "boards/Environment.h"
#include "boards/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/gem/GemGameLayer.h"
#include "boards/gem/GemPendingTileManager.h"
#include "boards/hex/GameLayer.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "social/FacebookMgr.h"
#include "state/GameManage.h"

namespace {
constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
constexpr const char* kStoreRetryKey = "store-retry";
// A try waits at most a few milliseconds for another program's lock.
constexpr float kStoreRetryInterval = 1.0f;
}  // namespace

AppDelegate::AppDelegate()
    : game_(std::make_unique<GameManage>(eng::KeyValueStore::instance())),
      social_(FacebookMgr::create(*game_)) {
    // The plug-in may answer as soon as the library is loaded: the client is there from the start.
    FacebookMgr::setInstance(social_.get());
}

AppDelegate::~AppDelegate() {
    // Picture downloads still under way keep the client alive, but no answer reaches it now.
    if (FacebookMgr::GetInstance() == social_.get()) FacebookMgr::setInstance(nullptr);
}

AppDelegate* AppDelegate::current() {
    return dynamic_cast<AppDelegate*>(eng::Application::getInstance());
}

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    seedRandom();

    auto& director = eng::Director::instance();
    if (director.getOpenGLView() == nullptr) {
        // The platform normally hands over a view of its window; without one, assume a frame
        // of the design size so that the game still lays itself out.
        director.setOpenGLView(eng::View::create("Brisel Puzzle", {kDesignWidth, kDesignHeight}));
    }
    // Tall screens see the whole width, the others the whole height.
    auto policy = BriselPuzzleGlobalPlatform::isIphoneX() ? eng::ResolutionPolicy::FixedWidth
                                                          : eng::ResolutionPolicy::FixedHeight;
    director.getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
    director.setAnimationInterval(1.0 / 60.0);

    setResourceSearchPath();
    game_->initGame();
    // A store held by another program at launch is read as soon as it is let go, even when
    // nothing is saved before, so that its best scores show.
    retryStoreWhileWaiting();

    director.runWithScene(opensOnMenu_ ? createFirstScene(*game_) : createBlankFirstScene());
    return true;
}

void AppDelegate::setResourceSearchPath() {
    game_->chineseText = BriselPuzzleGlobalPlatform::isZh() != 0;
    const char* languageFolder = game_->chineseText ? "ui_cn" : "ui_en";
    eng::FileUtils::instance().setSearchPaths(
        {"data", "gameui", "sound", "snd", "loading", "rate", "common", languageFolder});
    game_->loadData();
    postInitialize();
}

void AppDelegate::retryStoreWhileWaiting() {
    if (!eng::KeyValueStore::instance().needsRetry()) return;
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    scheduler.schedule(
        [this, &scheduler](float) {
            if (eng::KeyValueStore::instance().retry()) scheduler.unschedule(kStoreRetryKey, this);
        },
        this, kStoreRetryInterval, false, kStoreRetryKey);
}

void AppDelegate::postInitialize() {
    // The environment record is a view onto the app's catalogues, for whoever reads it; a launch
    // that runs again points it back.
    gEnv->classicTileManager = &catalogues_.classic;
    gEnv->gemTileManager = &catalogues_.gem;
    gEnv->hexTileManager = &catalogues_.hex;
    game_->handOverBoards(&catalogues_, &runningBoard_);
    game_->handOverNavigation(&navigation_);
}

void AppDelegate::saveRunningBoards() {
    // After the verdict the saved game is already erased; saving writes nothing back then. The
    // gem board too: a phone often ends an app in the background, and its game would be lost.
    if (BoardScreen* board = runningBoard_.board()) {
        board->saveMatrixData();
        game_->saveData();
    }
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    saveRunningBoards();

    auto& audio = eng::AudioEngine::instance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();

    registerPushMessage();
}

void AppDelegate::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    saveRunningBoards();
    eng::KeyValueStore::instance().close();  // writes whatever is still pending
    eng::AudioEngine::instance().shutdown();
    auto& director = eng::Director::instance();
    director.end();
    eng::AutoreleasePool::instance().drain();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    auto& audio = eng::AudioEngine::instance();
    if (game_->MusicOn) {
        audio.resumeBackgroundMusic();
    }
    // Effects paused on the way out resume whatever the sound switch says: with sound off none
    // were started anyway.
    audio.resumeAllEffects();
}

// No push messages in this game; kept as the place where they would be registered.
void AppDelegate::registerPushMessage() {}

extern "C" void Java_com_Velmora_tools_VelmoraJavaBridge_callFunctionQuit(void* /*env*/,
                                                                          void* /*clazz*/) {
    // Ending the director takes the scene down; a game in progress is kept first.
    if (AppDelegate* app = AppDelegate::current()) app->saveRunningBoards();
    eng::Director::instance().end();
}
