#pragma once
// The director runs the frame loop and shows one scene at a time.
//
// step(dt), one frame:
//   1. run the tasks posted to the main thread (even while stopped),
//   2. dispatch queued input (touches are dropped during a scene transition),
//   3. per-frame updates and keyed callbacks, then actions,
//   4. scene changes and transitions advance,
//   5. draw the running scene if a renderer is set,
//   6. drain the auto-release pool; when the scene changed, the old one is freed by then, and
//      the textures that nothing but the texture cache still holds are released (a screen
//      shown again decodes its images again).
// While stopped (stopAnimation) only 1 and 6 happen; queued input waits.
//
// replaceScene switches at step 4 of the next frame (or of the current one when called during
// a frame): old scene onExitTransitionDidStart, onExit; new scene onEnter,
// onEnterTransitionDidFinish. replaceSceneWithFade fades the old scene to the colour over the
// first half, switches (the same four notifications, except that onEnterTransitionDidFinish
// waits), and fades the new scene in over the second half; onEnterTransitionDidFinish follows
// when the fade ends. Given a function that makes the new scene instead of the scene itself, the
// fade makes it at its middle, once the old scene has exited and been let go and the textures
// only it used are released: the images of the two screens are not held at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

class ActionManager;
class DrawList;
class EventDispatcher;
class LayerColor;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
public:
    static Director& instance();
    // Same object, under the name some callers know.
    static Director* getInstance() { return &instance(); }
    // The director if it still exists (null while the program shuts down), for destructors.
    static Director* existingInstance();

    // The view (retained); null until set.
    View* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(View* view);

    // Design units after the resolution policy; zero without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Device pixels; zero without a view.
    Size getFrameSize() const;

    // Seconds per frame the platform should aim for (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Shows the first scene at once (onEnter, onEnterTransitionDidFinish). With a scene
    // already running it behaves as replaceScene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // A duration of 0 or less switches like replaceScene.
    void replaceSceneWithFade(Scene* scene, float seconds, const Color3B& color = Color3B::BLACK);
    // The new scene made by `make` at the middle of the fade (at once with a duration of 0 or
    // less, or when a new request ends the fade early); a null scene from it is logged and an
    // empty one shown. Dropped, never called, if reset() or end() comes first.
    void replaceSceneWithFade(std::function<Scene*()> make, float seconds,
                              const Color3B& color = Color3B::BLACK);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Grows whenever the running scene changes (a scene leaving, one arriving): tells a new
    // scene from the one before, which its address does not (a scene made after the old one is
    // freed may take its address).
    std::uint64_t getSceneChangeCount() const { return sceneChanges_; }
    // True from the start of a fade until its end.
    bool isInTransition() const;

    // Ends the program: the running scene exits and is released (at the end of the current
    // frame, or at once when called between frames); later frames do nothing.
    void end();
    bool hasEnded() const { return ended_; }

    void step(float dt);
    // Runs `task` once the next frame has been drawn and presented: it is handed to the
    // main-thread queue then, and runs at the start of the frame after, before its input. For
    // work the first frame must not wait for or share the processor with (preloading). Dropped
    // by reset().
    void afterNextFrame(std::function<void()> task);
    // Seconds until stepping could change anything: 0 while something moves or waits to run
    // (an action, a busy per-frame update, a due callback, queued input, a posted task, a scene
    // change or fade); else the time to the nearest timer, infinity when none. While it is more
    // than a frame, nothing drawn changes, and a window may sleep until input or that time.
    double timeUntilDue() const;
    // Frames stepped while animating.
    std::uint64_t getFrameCount() const { return frameCount_; }
    // dt of the frame being stepped (or the last one).
    float getDeltaTime() const { return deltaTime_; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

    // Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // What would be drawn now: the running scene plus the transition's fade.
    void buildDrawList(DrawList& list);

    // For tests: drops scenes, view, renderer, scheduled callbacks, actions, listeners, queued
    // input and counters, runs pending main-thread tasks and drains the pool.
    void reset();

private:
    struct Pending;
    struct Transition;

    Director();
    ~Director();
    void applyPendingScene();
    void advanceTransition(float dt);
    // The running scene taken out after it exits (its exit notifications if it is running, then
    // cleanup); null when there is none. The caller decides when it is let go.
    RefPtr<Scene> exitRunningScene();
    void switchTo(RefPtr<Scene> next, bool finishNow);
    // At the middle of a fade whose scene is still to be made: the old scene goes first.
    void switchToMade(const std::function<Scene*()>& make);
    // The switch at the middle of a fade (or when it is cut short): to its scene, or to the one
    // its maker makes.
    void switchToIncoming(const Transition& transition);
    void finishTransitionNow();
    void tearDownRunningScene();

    RefPtr<View> view_;
    RefPtr<Scene> runningScene_;
    std::unique_ptr<Pending> pending_;
    std::unique_ptr<Transition> transition_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<DrawList> frameList_;  // reused every frame
    Renderer* renderer_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ended_ = false;
    bool inStep_ = false;
    bool sceneChanged_ = false;  // since the last release of unused textures
    std::uint64_t frameCount_ = 0;
    std::uint64_t sceneChanges_ = 0;
    float deltaTime_ = 0;
    std::vector<std::function<void()>> afterFrame_;
};

}  // namespace eng
