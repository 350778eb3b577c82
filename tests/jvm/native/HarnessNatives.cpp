// The native half of the JVM harness, in a test-only library of its own beside the game's
// libbriselpuzzle_native.so, which it links against: the natives of the driver's class
// org.brisel.harness.Native. They run the game the way the Android glue would (the application
// object, its launch, frames of 1/60 s; no window, nothing drawn) and hand the driver the game's
// input (touches on named widgets, keys) and a few read-outs: among them what the social client
// told a listener of the harness's and what it keeps. Everything else the driver checks happens
// through the game's own JNI: its calls into the Java classes and the natives those classes
// declare.

#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JniStrings.h"
#include "engine/java/ModifiedUtf8.h"
#include "engine/net/HttpClient.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/KeyCode.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "social/FB_USERINFO.h"
#include "social/FacebookMgr.h"
#include "social/IFaceBookEventListener.h"
#include "state/GameManage.h"
#include "support/ClassicSavedGame.h"

namespace {

std::unique_ptr<AppDelegate> gApp;
std::thread::id gGameThread;

// Hears the social client as a screen would, registered after the launch's main menu: each code
// in order, marked when it came on another thread than the game's.
class SocialEar : public IFaceBookEventListener {
public:
    void onFacebookEvent(int code) override {
        heard_ += (heard_.empty() ? "" : " ") + std::to_string(code);
        if (std::this_thread::get_id() != gGameThread) heard_ += "(off the game's thread)";
    }
    std::string take() { return std::exchange(heard_, std::string()); }

private:
    std::string heard_;
};

SocialEar gEar;

// Long enough for a transfer from the driver's picture server on this machine, short of the test's
// time-out.
constexpr std::chrono::seconds kTransferLimit{20};

std::mutex gLogMutex;
std::vector<std::string> gLogs;

eng::Director& director() {
    return eng::Director::instance();
}

void frames(int n) {
    for (int i = 0; i < n && !director().hasEnded(); ++i) director().step(1.0f / 60.0f);
}

std::string sceneName() {
    eng::Scene* scene = director().getRunningScene();
    return scene != nullptr ? scene->getName() : std::string("none");
}

jstring javaText(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(eng::toModifiedUtf8(text).c_str());
}

// A game action must hand control back to Java with no exception pending: one left behind would
// be thrown at the driver as this native returns, and that is what the driver reports.
void checkNoPendingException(JNIEnv* env, const char* where) {
    if (env->ExceptionCheck()) eng::log("harness: %s left a Java exception pending", where);
}

}  // namespace

extern "C" {

// The VM handed itself over while loading the game's library (its JNI_OnLoad).
JNIEXPORT jboolean JNICALL Java_org_brisel_harness_Native_hasJavaVM(JNIEnv*, jclass) {
    return eng::JavaBridge::hasJavaVM() ? JNI_TRUE : JNI_FALSE;
}

// The application object created and launched on a frame of width x height pixels, with the
// content folder and a writable folder of the driver's; every log line is kept for the driver.
JNIEXPORT jboolean JNICALL Java_org_brisel_harness_Native_launch(JNIEnv* env, jclass,
                                                                 jstring content, jstring data,
                                                                 jint width, jint height) {
    eng::setLogSink([](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLogs.push_back(line);
    });
    auto& files = eng::FileUtils::instance();
    files.setContentRoot(eng::utf8FromJavaString(env, content));
    files.setWritablePath(eng::utf8FromJavaString(env, data));
    if (!eng::KeyValueStore::instance().open(files.writablePath() + "UserDefault.sqlite")) {
        return JNI_FALSE;
    }
    director().setOpenGLView(
        eng::View::create("jvm harness", eng::Size(float(width), float(height))));
    gGameThread = std::this_thread::get_id();
    gApp = std::make_unique<AppDelegate>();
    gApp->initGLContextAttrs();
    bool launched = gApp->applicationDidFinishLaunching();
    gEar.take();
    gApp->socialClient().registerEventListener(&gEar);
    checkNoPendingException(env, "launch");
    return launched ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_brisel_harness_Native_step(JNIEnv* env, jclass, jint count) {
    frames(count);
    checkNoPendingException(env, "step");
}

// A finger down on the centre of the named widget of the running scene, then up, one frame
// each. False when the scene has no such widget or it is hidden.
JNIEXPORT jboolean JNICALL Java_org_brisel_harness_Native_tap(JNIEnv* env, jclass, jstring name) {
    eng::Scene* scene = director().getRunningScene();
    const std::string wanted = eng::utf8FromJavaString(env, name);
    eng::ui::Widget* widget = scene != nullptr ? eng::ui::findWidget(scene, wanted) : nullptr;
    bool shown = widget != nullptr;
    for (eng::Node* n = widget; shown && n != nullptr; n = n->getParent()) shown = n->isVisible();
    if (!shown) {
        eng::log("harness: no widget \"%s\" shown in the scene \"%s\"", wanted.c_str(),
                 sceneName().c_str());
        return JNI_FALSE;
    }
    const eng::Rect box = widget->getWorldBoundingBox();
    const eng::Vec2 centre(box.getMidX(), box.getMidY());
    auto& dispatcher = director().getEventDispatcher();
    dispatcher.queueTouch(eng::TouchPhase::Began, centre);
    frames(1);
    dispatcher.queueTouch(eng::TouchPhase::Ended, centre);
    frames(1);
    checkNoPendingException(env, "tap");
    return JNI_TRUE;
}

// A key pressed and released (6 is the back key), one frame each.
JNIEXPORT void JNICALL Java_org_brisel_harness_Native_key(JNIEnv* env, jclass, jint code) {
    auto& dispatcher = director().getEventDispatcher();
    dispatcher.queueKey(static_cast<eng::KeyCode>(code), true);
    frames(1);
    dispatcher.queueKey(static_cast<eng::KeyCode>(code), false);
    frames(1);
    checkNoPendingException(env, "key");
}

JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_sceneName(JNIEnv* env, jclass) {
    return javaText(env, sceneName());
}

// The overlays on the running scene's board or menu, bottom to top: "pause", "over", ...
JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_overlays(JNIEnv* env, jclass) {
    std::string names;
    if (eng::Scene* scene = director().getRunningScene()) {
        for (eng::Node* layer : scene->getChildren()) {
            for (eng::Node* child : layer->getChildren()) {
                const std::string& name = child->getName();
                if (name == "pause" || name == "over" || name == "rate" || name == "desc") {
                    names += (names.empty() ? "" : " ") + name;
                }
            }
        }
    }
    return javaText(env, names);
}

JNIEXPORT jboolean JNICALL Java_org_brisel_harness_Native_hasEnded(JNIEnv*, jclass) {
    return director().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

// The last of the search folders the launch set: the language folder.
JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_languageFolder(JNIEnv* env, jclass) {
    const auto& paths = eng::FileUtils::instance().searchPaths();
    return javaText(env, paths.empty() ? std::string() : paths.back());
}

// A saved classic game in which none of the three waiting pieces fits (every cell filled but
// the top left one), with the given score: the board that resumes it declares the game over. The
// player has seen the how-to page, which would otherwise open over the board.
JNIEXPORT void JNICALL Java_org_brisel_harness_Native_saveStuckClassicGame(JNIEnv*, jclass,
                                                                           jint score) {
    if (!gApp) return;
    GameManage& game = gApp->gameState();
    classictest::writeClassicGame(
        game.playerMatrixData, classictest::rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
        {classictest::Shape{8, 0}, classictest::Shape{6, 0}, classictest::Shape{1, 1}}, score);
    game.saveData();
    eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 1);
}

JNIEXPORT jint JNICALL Java_org_brisel_harness_Native_classicBest(JNIEnv*, jclass) {
    return gApp ? gApp->gameState().getGameMaxScore() : -1;
}

// Every log line since the last call (or the launch), one a line.
JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_takeLogs(JNIEnv* env, jclass) {
    std::string all;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        for (const auto& line : gLogs) all += line + "\n";
        gLogs.clear();
    }
    return javaText(env, all);
}

// Where the social client fetches the profile pictures from: the driver's own server.
JNIEXPORT void JNICALL Java_org_brisel_harness_Native_setGraphEndpoint(JNIEnv* env, jclass,
                                                                       jstring endpoint) {
    if (gApp) gApp->socialClient().setGraphEndpoint(eng::utf8FromJavaString(env, endpoint));
}

// Waits until every HTTP transfer sent has finished, then runs a frame, which hands the answers
// to their call-backs. False when a transfer was still under way or a call-back had not run.
JNIEXPORT jboolean JNICALL Java_org_brisel_harness_Native_awaitTransfers(JNIEnv* env, jclass) {
    auto& http = eng::HttpClient::instance();
    bool finished = http.awaitTransfers(kTransferLimit);
    frames(1);
    checkNoPendingException(env, "awaitTransfers");
    return finished && http.pendingRequests() == 0 ? JNI_TRUE : JNI_FALSE;
}

// The codes the social client told its listeners since the last call (or the launch), in order,
// space-separated; one told on another thread than the game's is marked "(off the game's thread)".
JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_takeSocialEvents(JNIEnv* env, jclass) {
    return javaText(env, gEar.take());
}

// What the social client keeps: me <id> "<name>"; friends [<id> "<name>", ...]; scores
// [<id> "<name>" <score>, ...].
JNIEXPORT jstring JNICALL Java_org_brisel_harness_Native_socialState(JNIEnv* env, jclass) {
    if (!gApp) return javaText(env, "no game");
    const FacebookMgr& social = gApp->socialClient();
    auto person = [](const FB_USERINFO& p) { return std::to_string(p.id) + " \"" + p.name + "\""; };
    std::string text = "me " + person(social.myselfInfo) + "; friends [";
    for (size_t i = 0; i < social.friendsInfo.size(); ++i) {
        text += (i == 0 ? "" : ", ") + person(social.friendsInfo[i]);
    }
    text += "]; scores [";
    for (size_t i = 0; i < social.friendScores.size(); ++i) {
        const FB_USERINFO& p = social.friendScores[i];
        text += (i == 0 ? "" : ", ") + person(p) + " " + std::to_string(p.classicScore);
    }
    return javaText(env, text + "]");
}

// The social client's listeners, the harness's own left out: the screens that listen.
JNIEXPORT jint JNICALL Java_org_brisel_harness_Native_socialListeners(JNIEnv*, jclass) {
    if (!gApp) return -1;
    const auto& listeners = gApp->socialClient().eventListeners();
    return static_cast<jint>(std::count_if(listeners.begin(), listeners.end(),
                                           [](IFaceBookEventListener* l) { return l != &gEar; }));
}

// The app's end: its shutdown sequence, then the application object goes. Picture downloads still
// under way are finished first, so that none lands in the folder of a game launched next.
JNIEXPORT void JNICALL Java_org_brisel_harness_Native_shutdown(JNIEnv* env, jclass) {
    if (!eng::HttpClient::instance().awaitTransfers(kTransferLimit)) {
        eng::log("harness: HTTP transfers still under way at the shutdown");
    }
    if (gApp) {
        gApp->socialClient().unRegisterEventListener(&gEar);
        gApp->shutdown();
    }
    director().reset();
    gApp.reset();
    checkNoPendingException(env, "shutdown");
    eng::setLogSink(nullptr);
}

}  // extern "C"
