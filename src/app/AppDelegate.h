#pragma once
// The application object: the launch sequence, the answers to the app's lifecycle and the one
// shutdown sequence. It owns the game state (GameManage), which it hands to the screens; the
// boards' catalogues, the running-board slot and the navigation between the screens, which it
// hands to the game state; and the social-network client (FacebookMgr), which it installs as the
// one the plug-in's answers reach.

#include <memory>

#include "app/BoardLauncher.h"
#include "boards/BoardCatalogues.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Application.h"
#include "state/BoardScreen.h"

class FacebookMgr;
class GameManage;

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // False before the launch: it opens on an empty scene rather than the main menu, for a board
    // started at once (startBoard) to fade in from. True unless set.
    void setOpensOnMenu(bool menu) { opensOnMenu_ = menu; }
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Ends the app in this order: the running board saves its game (as on going to the
    // background), the store flushes and closes, audio stops, the scene tree is torn down. The
    // platform closes its window afterwards. Safe to call more than once.
    void shutdown();

    // Search folders by the device language, then the saved records and the catalogues.
    void setResourceSearchPath();
    // Hands the piece catalogues, the running-board slot and the navigation to the game state.
    void postInitialize();
    void registerPushMessage();

    // The game state: records, switches, the board being played.
    GameManage& gameState() { return *game_; }
    // The social-network client, installed as FacebookMgr::GetInstance() while the app lives.
    FacebookMgr& socialClient() { return *social_; }
    // The live application object, or null.
    static AppDelegate* current();

    // Has the running board write its game in progress into the records, then writes the
    // records (a board whose game is over is left as its verdict left it).
    void saveRunningBoards();

private:
    // When the store waits for its file at launch (another program holds it, or the disk is
    // full), tries again about once a second until nothing is left to retry; later failures
    // are retried by the flushes themselves.
    void retryStoreWhileWaiting();

    // The catalogues, the slot and the navigation outlive the game state, which refers to them.
    BoardCatalogues catalogues_;
    RunningBoard runningBoard_;
    AppNavigation navigation_;
    std::unique_ptr<GameManage> game_;
    eng::RefPtr<FacebookMgr> social_;
    bool shutDown_ = false;
    bool opensOnMenu_ = true;
};

// Called by the app's Java part (static native VelmoraJavaBridge.callFunctionQuit()): ends the
// app. Parameters are the JNI environment and class, opaque here.
extern "C" __attribute__((visibility("default"))) void
Java_com_Velmora_tools_VelmoraJavaBridge_callFunctionQuit(void* env, void* clazz);
