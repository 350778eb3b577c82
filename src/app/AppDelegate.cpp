#include "app/AppDelegate.h"

#include "app/BoardLauncher.h"
#include "app/Environment.h"
#include "app/Random.h"
#include "boards/classic/BriselPuzzleGameLayer.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/gem/GemGameLayer.h"
#include "boards/gem/GemPendingTileManager.h"
#include "boards/hex/GameLayer.h"
#include "boards/hex/PendingTileManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/storage/FileUtils.h"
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
    // Made once and kept for the life of the process. The static handle keeps it owned even if
    // someone points the record elsewhere; a launch that runs again points the record back.
    static BriselPuzzlePendingTileManager* const classicCatalogue = [] {
        auto* catalogue = new BriselPuzzlePendingTileManager();
        gEnv->classicTileManager = catalogue;
        catalogue->init();
        return catalogue;
    }();
    gEnv->classicTileManager = classicCatalogue;
    static PendingTileManager* const hexCatalogue = [] {
        auto* catalogue = new PendingTileManager();
        gEnv->hexTileManager = catalogue;
        catalogue->init();
        return catalogue;
    }();
    gEnv->hexTileManager = hexCatalogue;
    static GemPendingTileManager* const gemCatalogue = [] {
        auto* catalogue = new GemPendingTileManager();
        gEnv->gemTileManager = catalogue;
        catalogue->init();
        return catalogue;
    }();
    gEnv->gemTileManager = gemCatalogue;
}

void AppDelegate::saveRunningBoards() {
    if (BriselPuzzleGameLayer* classic = gEnv->classicLayer) {
        // After the verdict the saved game is already erased; saving writes nothing back then.
        classic->saveMatrixData();
        game_->saveData();
    }
    if (GameLayer* hex = gEnv->hexLayer) {
        hex->saveMatrixData();
        game_->saveData();
    }
    // The gem board too: a phone often ends an app in the background, and its game would be lost.
    if (GemGameLayer* gem = gEnv->gemLayer) {
        gem->saveMatrixData();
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
