/*
 * Runs frames and moves scenes in and out. The replace calls only fill pending_; applyPendingScene
 * later turns that into an immediate switchTo or a Transition, which advanceTransition carries
 * through its middle and end on later frames. Scenes leave through exitRunningScene, so exit
 * notifications, cleanup and the change count stay together. sceneChanged_ tells the step to
 * release unused textures once the pool is drained.
 */
#include "engine/scene/Director.h"

#include <cmath>
#include <limits>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineContext.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/WorkerQueue.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/actions/ActionManager.h"
#include "engine/scene/events/EventDispatcher.h"

namespace eng {

namespace {
// Set at the end of the constructor and cleared at the end of the destructor, so existingInstance
// can answer without making a director.
bool directorAlive = false;
// Summed frame times can land a hair short of the fade's middle or end; this microsecond of slack
// spares an extra frame.
constexpr double kTimeEpsilon = 1e-6;

// The scene a fade's maker made, or an empty one in its place.
RefPtr<Scene> sceneMadeBy(const std::function<Scene*()>& make) {
    Scene* made = make();
    if (made) return made;
    log("Director: the scene to fade to could not be made; showing an empty scene");
    return Scene::create();
}
}  // namespace

// A requested scene change waiting for applyPendingScene. Exactly one of scene and make is set, as
// the replace calls refuse null; duration and color count only when fade is true.
struct Director::Pending {
    RefPtr<Scene> scene;
    std::function<Scene*()> make;  // instead of scene, for a fade that makes it at its middle
    float duration = 0;
    Color3B color;
    bool fade = false;
};

// A fade under way. elapsed runs over both halves, from 0 to duration, and switched turns true
// once, at the middle. duration is above 0, since applyPendingScene starts no other fade.
struct Director::Transition {
    RefPtr<Scene> incoming;
    std::function<Scene*()> make;  // instead of incoming
    double duration = 0;
    double elapsed = 0;
    Color3B color;
    bool switched = false;
};

Director& Director::instance() {
    return EngineContext::current().service<Director>(
        EngineService::Director, [] { return new Director; },
        [](Director& director) { director.reset(); }, [](Director* director) { delete director; });
}

Director* Director::existingInstance() {
    return directorAlive ? &instance() : nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      frameList_(std::make_unique<DrawList>()) {
    // The release pool goes after the director (EngineContext's order); the main-thread queue
    // and the log's sink are statics made before it, so they outlive it.
    pendingMainThreadTasks();
    setLogSink(setLogSink(nullptr));
    directorAlive = true;
}

Director::~Director() {
    // directorAlive stays true until the pool is drained, so nodes freed here still go through
    // existingInstance to unregister from the scheduler, actions and dispatcher.
    pending_.reset();
    transition_.reset();
    tearDownRunningScene();
    AutoreleasePool::instance().drain();
    directorAlive = false;
}

void Director::setOpenGLView(View* view) {
    view_ = view;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

Size Director::getFrameSize() const {
    return view_ ? view_->getFrameSize() : Size::ZERO;
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        log("Director::setAnimationInterval: %g is not a frame interval; ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_ || pending_ || transition_) {
        replaceScene(scene);
        return;
    }
    switchTo(scene, true);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    // Replaces any request still waiting, so the last one made before applyPendingScene wins and
    // the earlier one is dropped.
    pending_ = std::make_unique<Pending>();
    pending_->scene = scene;
}

void Director::replaceSceneWithFade(Scene* scene, float seconds, const Color3B& color) {
    if (!scene) {
        log("Director::replaceSceneWithFade: null scene ignored");
        return;
    }
    pending_ = std::make_unique<Pending>();
    pending_->scene = scene;
    // NaN or infinity becomes 0, which applyPendingScene treats as a plain switch.
    pending_->duration = std::isfinite(seconds) ? seconds : 0;
    pending_->color = color;
    pending_->fade = true;
}

void Director::replaceSceneWithFade(std::function<Scene*()> make, float seconds,
                                    const Color3B& color) {
    if (!make) {
        log("Director::replaceSceneWithFade: no scene maker; ignored");
        return;
    }
    pending_ = std::make_unique<Pending>();
    pending_->make = std::move(make);
    pending_->duration = std::isfinite(seconds) ? seconds : 0;
    pending_->color = color;
    pending_->fade = true;
}

bool Director::isInTransition() const {
    return transition_ != nullptr;
}

void Director::end() {
    ended_ = true;
    // Inside a step the scene's own code may be on the stack, so the step does the teardown once
    // its work is done.
    if (!inStep_) {
        tearDownRunningScene();
        AutoreleasePool::instance().drain();
    }
}

void Director::step(float dt) {
    // A negative, NaN or infinite dt counts as no time passed, so timers and fades cannot run
    // backwards.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    inStep_ = true;
    runMainThreadTasks();
    if (animating_ && !ended_) {
        deltaTime_ = dt;
        eventDispatcher_->dispatchQueuedInput(isInTransition());
        scheduler_->update(dt);
        actionManager_->update(dt);
        // Advancing before applying means a fade begun in this frame starts at 0 and first gains
        // time in the next one.
        advanceTransition(dt);
        applyPendingScene();
        if (renderer_) {
            frameList_->clear();
            buildDrawList(*frameList_);
            renderer_->renderFrame(*frameList_, view_.get());
        }
        ++frameCount_;
        std::vector<std::function<void()>> presented;
        presented.swap(afterFrame_);
        for (auto& task : presented) postToMainThread(std::move(task));
    }
    inStep_ = false;
    if (ended_) tearDownRunningScene();
    // The drain comes before the texture release: until the outgoing scene is freed it still holds
    // its textures, and the cache could not drop them.
    AutoreleasePool::instance().drain();
    if (sceneChanged_) {
        sceneChanged_ = false;
        TextureCache::instance().removeUnusedTextures();
    }
}

void Director::afterNextFrame(std::function<void()> task) {
    if (task) afterFrame_.push_back(std::move(task));
}

double Director::timeUntilDue() const {
    // Checked before ended_ and animating_, because step runs posted tasks even when stopped.
    if (pendingMainThreadTasks() > 0 || inlineWorkerJobsWaiting()) return 0;
    if (ended_) return std::numeric_limits<double>::infinity();
    if (!animating_) return std::numeric_limits<double>::infinity();
    if (pending_ || transition_ || eventDispatcher_->hasQueuedInput()) return 0;
    if (actionManager_->hasRunningActions()) return 0;
    return scheduler_->timeUntilDue();
}

void Director::buildDrawList(DrawList& list) {
    if (runningScene_) runningScene_->visit(list);
    if (!transition_) return;
    double half = transition_->duration / 2;
    double e = transition_->elapsed;
    // Rises from 0 to 1 over the first half and falls back over the second. With a duration of 2,
    // elapsed 0.5 gives 0.5 / 1 = 0.5, and after the switch elapsed 1.5 gives 1 - 0.5 / 1 = 0.5;
    // either is drawn with alpha 128.
    double alpha = transition_->switched ? 1 - (e - half) / half : e / half;
    alpha = std::fmax(0.0, std::fmin(1.0, alpha));
    DrawQuad quad;
    Size area = getWinSize();
    // With no view set, the cover takes the renderer's output size instead, or the fade would draw
    // an empty quad.
    if (area.width <= 0 && renderer_) {
        area = Size(float(renderer_->getOutputWidth()), float(renderer_->getOutputHeight()));
    }
    Vec2 origin = getVisibleOrigin();
    quad.transform = AffineTransform::translation(origin.x, origin.y);
    quad.size = area;
    quad.color = Color4B(transition_->color, uint8_t(std::lround(alpha * 255)));
    list.add(quad);
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // Moved out first: a scene's enter or exit handler may ask for another scene, and that request
    // must survive in pending_ for the next frame.
    std::unique_ptr<Pending> request = std::move(pending_);
    if (!request->make && request->scene == runningScene_) {
        log("Director: the running scene cannot replace itself; ignored");
        return;
    }
    // A new request ends a fade under way at once.
    if (transition_) finishTransitionNow();
    if (runningScene_ && request->fade && request->duration > 0) {
        transition_ = std::make_unique<Transition>();
        transition_->incoming = request->scene;
        transition_->make = std::move(request->make);
        transition_->duration = request->duration;
        transition_->color = request->color;
        return;
    }
    switchTo(request->make ? sceneMadeBy(request->make) : request->scene, true);
}

void Director::advanceTransition(float dt) {
    if (!transition_) return;
    transition_->elapsed += dt;
    double half = transition_->duration / 2;
    // Both tests can pass in one call: with a duration of 1, a first dt of 2 switches and finishes
    // in the same frame.
    if (!transition_->switched && transition_->elapsed >= half - kTimeEpsilon) {
        transition_->switched = true;
        switchToIncoming(*transition_);
    }
    if (transition_->switched && transition_->elapsed >= transition_->duration - kTimeEpsilon) {
        // Emptied before the notification, so the scene's handler already sees isInTransition()
        // false.
        std::unique_ptr<Transition> done = std::move(transition_);
        if (runningScene_) runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::finishTransitionNow() {
    if (!transition_) return;
    std::unique_ptr<Transition> done = std::move(transition_);
    if (!done->switched) switchToIncoming(*done);
    if (runningScene_) runningScene_->onEnterTransitionDidFinish();
}

RefPtr<Scene> Director::exitRunningScene() {
    // Taken out before the notifications, so during them getRunningScene() returns null and a
    // nested call cannot exit the scene twice.
    RefPtr<Scene> old = std::move(runningScene_);
    runningScene_ = nullptr;
    if (!old) return old;
    ++sceneChanges_;
    if (old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    old->cleanup();
    return old;
}

void Director::switchTo(RefPtr<Scene> next, bool finishNow) {
    if (RefPtr<Scene> old = exitRunningScene()) {
        // Freed when the frame ends, not in the middle of it.
        old->retain();
        old->autorelease();
        sceneChanged_ = true;
    }
    runningScene_ = std::move(next);
    if (runningScene_) {
        ++sceneChanges_;
        runningScene_->onEnter();
        if (finishNow) runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::switchToIncoming(const Transition& transition) {
    if (transition.make) {
        switchToMade(transition.make);
    } else {
        switchTo(transition.incoming, false);
    }
}

void Director::switchToMade(const std::function<Scene*()>& make) {
    // Let go now, not when the frame ends: this runs between the frame's updates and its
    // drawing, with none of the old scene's code on the stack. What nothing else holds is freed,
    // and with it the textures only it used, before the new scene decodes its own.
    const bool hadScene = exitRunningScene() != nullptr;  // and let go of at once
    if (hadScene) {
        if (renderer_) renderer_->releaseTextures();
        TextureCache::instance().removeUnusedTextures();
        sceneChanged_ = true;  // again when the frame ends, should something have held it
    }
    // exitRunningScene has already emptied runningScene_, so this only enters the new scene; false
    // holds back onEnterTransitionDidFinish until the fade ends.
    switchTo(sceneMadeBy(make), false);
}

void Director::tearDownRunningScene() {
    // A fade's maker is dropped uncalled here, and the scene returned by exitRunningScene is
    // released at once unless something else holds it.
    pending_.reset();
    transition_.reset();
    exitRunningScene();
    eventDispatcher_->clearQueuedInput();
}

void Director::reset() {
    runMainThreadTasks();
    tearDownRunningScene();
    AutoreleasePool::instance().drain();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->clearQueuedInput();
    eventDispatcher_->cancelAllTouches();
    eventDispatcher_->setEnabled(true);
    view_ = nullptr;
    renderer_ = nullptr;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    ended_ = false;
    sceneChanged_ = false;
    frameCount_ = 0;
    sceneChanges_ = 0;
    deltaTime_ = 0;
    frameList_->clear();
    afterFrame_.clear();
    // A second drain, for objects the clearing calls above may have handed to the pool.
    AutoreleasePool::instance().drain();
}

}  // namespace eng
