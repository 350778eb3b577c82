// The frame: what runs in which order, scene switches and fades, stopping and ending.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"

using namespace eng;

namespace {

// A scene that writes its notifications (and its death) into a shared log.
struct TrackedScene : Scene {
    // Not owned. The destructor writes here too, so the log must outlive the scene.
    std::vector<std::string>* events = nullptr;
    std::string name;
    // Uses the log without a null check, so events must be set before the first notification
    // arrives.
    void note(const std::string& what) { events->push_back(name + " " + what); }
    void onEnter() override {
        // In each override the base class runs first, so the log shows when a step was completed.
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    ~TrackedScene() override { note("gone"); }
};

// Returns a scene that only the release pool holds. Frames drain the pool, so the caller must hand
// the scene to the director or keep a RefPtr before the next step.
TrackedScene* makeScene(const char* name, std::vector<std::string>* events) {
    auto* scene = new TrackedScene();
    scene->init();
    scene->events = events;
    scene->name = name;
    scene->autorelease();
    return scene;
}

class FrameTest : public enginetest::DirectorTest {
protected:
    // Outlives the scenes, which may die in TearDown.
    std::vector<std::string> events;
};

TEST_F(FrameTest, ReplaceSceneSwitchesOnTheNextFrameInOrder) {
    director().runWithScene(makeScene("A", &events));
    // With nothing running, the first scene enters at once, without waiting for a frame.
    EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A finish"}));
    events.clear();
    TrackedScene* b = makeScene("B", &events);
    director().replaceScene(b);
    // The request alone changes nothing; the switch belongs to the next frame.
    EXPECT_TRUE(events.empty());
    frames(1);
    // A leaves completely before B enters, but is destroyed only after B has finished entering.
    EXPECT_EQ(events,
              (std::vector<std::string>{"A exitStart", "A exit", "B enter", "B finish", "A gone"}));
    EXPECT_EQ(director().getRunningScene(), b);
}

TEST_F(FrameTest, FadeSwitchesAtHalfTimeAndFinishesAtTheEnd) {
    director().runWithScene(makeScene("A", &events));
    events.clear();
    director().replaceSceneWithFade(makeScene("B", &events), 0.4f);

    std::vector<std::string> timeline;
    std::vector<int> alpha;
    for (int frame = 1; frame <= 30; ++frame) {
        frames(1);
        // Each event gets the number of the frame it happened in, and the log is then emptied so
        // that it is not counted again.
        for (const auto& e : events) timeline.push_back(std::to_string(frame) + " " + e);
        events.clear();
        DrawList list;
        director().buildDrawList(list);
        // The fade's black is the last quad in the list, on top of the scene. -1 marks a frame
        // without a transition, as no alpha can have that value. Entry i belongs to frame i + 1.
        alpha.push_back(director().isInTransition() ? list.quads().back().color.a : -1);
    }
    // 0.2 s is 12 frames after the fade began on frame 1; the fade ends 12 frames later.
    EXPECT_EQ(timeline, (std::vector<std::string>{"13 A exitStart", "13 A exit", "13 B enter",
                                                  "13 A gone", "25 B finish"}));
    // Black rises to full at the switch and falls back to nothing.
    EXPECT_EQ(alpha[0], 0);
    // Six of the twelve steps up to 255 give 127.5, so either rounding is accepted.
    EXPECT_NEAR(alpha[6], 128, 1);
    EXPECT_EQ(alpha[12], 255);
    EXPECT_NEAR(alpha[18], 128, 1);
    EXPECT_EQ(alpha[24], -1);
    // One step is about 21 (255 / 12), so neighbouring frames must differ strictly. Index 12, the
    // full black, is left out of both loops and checked by itself.
    for (int i = 1; i < 12; ++i) EXPECT_GT(alpha[i], alpha[i - 1]) << i;
    for (int i = 13; i < 24; ++i) EXPECT_LT(alpha[i], alpha[i - 1]) << i;
}

// A fade given a maker builds the new scene at its middle, after the old one has gone, on the
// frame a fade to a scene made beforehand switches on; the fade itself is the same.
TEST_F(FrameTest, FadeToAMadeSceneMakesItAtHalfTimeOnceTheOldOneHasGone) {
    director().runWithScene(makeScene("A", &events));
    events.clear();
    // Only growth is checked later, so the test does not depend on how many changes one fade
    // counts.
    const std::uint64_t changes = director().getSceneChangeCount();
    int made = 0;
    director().replaceSceneWithFade(
        [&] {
            ++made;
            // Logged with the scenes' own notes, so that the making can be placed between A's
            // death and B's entry.
            events.push_back("make B");
            return makeScene("B", &events);
        },
        0.4f);
    std::vector<std::string> timeline;
    for (int frame = 1; frame <= 30; ++frame) {
        frames(1);
        for (const auto& e : events) timeline.push_back(std::to_string(frame) + " " + e);
        events.clear();
    }
    // Unlike a fade to a ready scene, "A gone" comes before "B enter" here: the two scenes never
    // exist at the same time.
    EXPECT_EQ(timeline, (std::vector<std::string>{"13 A exitStart", "13 A exit", "13 A gone",
                                                  "13 make B", "13 B enter", "25 B finish"}));
    EXPECT_EQ(made, 1);
    EXPECT_GT(director().getSceneChangeCount(), changes);
}

TEST_F(FrameTest, MadeScenesEdgeCases) {
    std::vector<std::string> logs;
    // The sink writes to a local vector, so it has to be taken out again before the test returns.
    eng::setLogSink([&](const std::string& line) { logs.push_back(line); });
    // A maker that makes nothing: an empty scene, and a line saying so.
    director().runWithScene(makeScene("A", &events));
    director().replaceSceneWithFade([]() -> Scene* { return nullptr; }, 0.2f);
    // A 0.2 s fade is 12 frames and ends on the 13th, so 20 frames leave room to spare.
    frames(20);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getChildrenCount(), 0u);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("could not be made"), std::string::npos) << logs[0];

    // A new request before the middle: the maker runs at once, then the new request goes on.
    events.clear();
    director().runWithScene(makeScene("C", &events));
    frames(1);
    director().replaceSceneWithFade([&] { return makeScene("D", &events); }, 0.4f);
    // The middle of a 0.4 s fade would come on frame 13, so after three frames the maker has not
    // been called yet.
    frames(3);
    TrackedScene* e = makeScene("E", &events);
    director().replaceScene(e);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), e);
    ASSERT_GE(events.size(), 3u);
    // D is still made and entered once although E replaces it, so code that relies on its maker
    // being run is not skipped.
    EXPECT_EQ(std::count(events.begin(), events.end(), "D enter"), 1);
    // E takes over in the same frame, and D's death closes the log just as A's does in a plain
    // replacement.
    EXPECT_EQ(events.back(), "D gone");

    // Dropped uncalled by a reset.
    bool called = false;
    director().replaceSceneWithFade(
        [&] {
            called = true;
            return Scene::create();
        },
        0.2f);
    director().reset();
    // Enough frames to pass the middle, where the maker would have been called had the fade
    // survived.
    frames(20);
    EXPECT_FALSE(called);
    // Done before the test returns, as the fixture's TearDown still resets the engine after the
    // local log is gone.
    eng::setLogSink(nullptr);
}

TEST_F(FrameTest, NoTouchesDuringAFadeAndHeldTouchesAreCancelled) {
    std::vector<std::string> touches;
    auto listen = [&](Scene* scene, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        // The name is captured by value because the parameter ends with this call, while the
        // listener is used in later frames.
        l->onTouchBegan = [&touches, name](Touch*, Event*) {
            touches.push_back(name + " began");
            // Claims the touch, so that its end or cancellation is reported to this listener too.
            return true;
        };
        l->onTouchCancelled = [&touches, name](Touch*, Event*) {
            touches.push_back(name + " cancelled");
        };
        l->onTouchEnded = [&touches, name](Touch*, Event*) { touches.push_back(name + " ended"); };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, scene);
    };
    RefPtr<TrackedScene> a = makeScene("A", &events);
    RefPtr<TrackedScene> b = makeScene("B", &events);  // held: frames drain the pool
    listen(a, "A");
    listen(b, "B");
    director().runWithScene(a);
    auto& input = director().getEventDispatcher();
    input.queueTouch(TouchPhase::Began, Vec2(10, 10));
    frames(1);
    director().replaceSceneWithFade(b, 0.4f);
    frames(1);  // the fade begins
    // A's touch was already cancelled when the fade began, so neither this end nor the new touch
    // may reach it.
    input.queueTouch(TouchPhase::Ended, Vec2(10, 10));
    input.queueTouch(TouchPhase::Began, Vec2(10, 10));
    frames(1);
    input.queueTouch(TouchPhase::Began, Vec2(10, 10));  // B is running by now, but fading in
    frames(20);
    EXPECT_EQ(touches, (std::vector<std::string>{"A began", "A cancelled"}));
    // The fade has had 1 + 1 + 20 = 22 frames and ends on its 25th, so five more bring it safely
    // past the end.
    frames(5);
    input.queueTouch(TouchPhase::Began, Vec2(10, 10));
    input.queueTouch(TouchPhase::Ended, Vec2(10, 10));
    frames(1);
    EXPECT_EQ(touches, (std::vector<std::string>{"A began", "A cancelled", "B began", "B ended"}));
}

// Stands in for a real renderer and notes when a frame is drawn; the remaining overrides only
// satisfy the interface.
struct RecordingRenderer : Renderer {
    std::string* order;
    explicit RecordingRenderer(std::string* o) : order(o) {}
    void renderFrame(const DrawList&, const View*) override { *order += "draw;"; }
    Image renderToImage(const DrawList&, const Size&, int w, int h, const Color4B&) override {
        return Image(w, h);
    }
    int getOutputWidth() const override { return 1; }
    int getOutputHeight() const override { return 1; }
    Image readFrame() override { return Image(1, 1); }
    Color4B readPixel(int, int) override { return Color4B(); }
    bool saveFramePng(const std::string&) override { return false; }
};

TEST_F(FrameTest, OneFrameRunsTasksInputUpdatesActionsThenDraws) {
    std::string order;
    RecordingRenderer renderer(&order);
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    struct Updating : Node {
        std::string* order;
        void update(float) override { *order += "update;"; }
    };
    auto* node = new Updating();
    node->order = &order;
    scene->addChild(node);
    // The scene keeps its own reference from addChild; giving up the one from new leaves the scene
    // as the owner.
    node->release();
    node->scheduleUpdate();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode code, Event*) {
        order += "key" + std::to_string(toInt(code)) + ";";
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, node);

    // Action, key and task are requested in the reverse of the order expected below, so the result
    // must come from the frame's own order and not from the order of the calls.
    node->runAction(CallFunc::create([&] { order += "action;"; }));
    director().getEventDispatcher().queueKey(KeyCode::Escape, false);
    postToMainThread([&] { order += "task;"; });
    frames(1);
    EXPECT_EQ(order, "task;key6;update;action;draw;");
    EXPECT_EQ(director().getFrameCount(), 1u);
}

// Work put off past a frame: not in that frame, before or after its drawing, but first thing in
// the frame after it; put off during a frame, past that frame; dropped by a reset.
TEST_F(FrameTest, WorkAfterTheNextFrameRunsAtTheStartOfTheFrameAfterIt) {
    std::string order;
    RecordingRenderer renderer(&order);
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    director().afterNextFrame([&] { order += "later;"; });
    // With a delay of 0 this runs within the first frame, which makes the inner request one that
    // is put off during a frame.
    scene->scheduleOnce(
        [&](float) {
            order += "update;";
            director().afterNextFrame([&] { order += "later from the frame;"; });
        },
        0, "once");
    frames(1);
    EXPECT_EQ(order, "update;draw;");
    frames(1);
    // Both pieces of work run in the second frame, in the order they were requested: one was put
    // off before the first frame, the other inside it.
    EXPECT_EQ(order, "update;draw;later;later from the frame;draw;");
    // Nothing left for later frames.
    frames(1);
    EXPECT_EQ(order, "update;draw;later;later from the frame;draw;draw;");

    director().afterNextFrame([&] { order += "dropped;"; });
    director().reset();
    // The work would have run at the start of the second frame, so two frames are enough to show
    // that it was dropped.
    frames(2);
    EXPECT_EQ(order.find("dropped"), std::string::npos);
}

TEST_F(FrameTest, StoppedDirectorOnlyRunsMainThreadTasks) {
    std::string order;
    RecordingRenderer renderer(&order);
    director().setRenderer(&renderer);
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    int keys = 0;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode, Event*) { ++keys; };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    director().stopAnimation();
    // Queued while the director is stopped, to see that the key is kept until it runs again.
    director().getEventDispatcher().queueKey(KeyCode::Enter, true);
    postToMainThread([&] { order += "task;"; });
    frames(5);
    // Five steps run the task once and draw nothing.
    EXPECT_EQ(order, "task;");
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(director().getFrameCount(), 0u);

    director().startAnimation();
    frames(1);
    EXPECT_EQ(order, "task;draw;");
    // One tick and not six: the frames that passed while stopped are not made up for.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(keys, 1);  // waited, not lost
}

TEST_F(FrameTest, EndTearsTheSceneDownAtTheEndOfTheFrame) {
    TrackedScene* scene = makeScene("A", &events);
    director().runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    // Actions run after scheduled updates, so the frame's tick has already been counted when the
    // end is asked for.
    scene->runAction(CallFunc::create([&] {
        director().end();
        events.push_back("asked to end");
    }));
    frames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    // "asked to end" stands before "A exitStart": end() only makes the request, and the scene
    // stays alive until the action that called it has returned. From here on the scene pointer
    // must not be used.
    EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A finish", "asked to end",
                                                "A exitStart", "A exit", "A gone"}));
    frames(3);
    // Further steps are allowed after the end, but they no longer reach the scene's callbacks.
    EXPECT_EQ(ticks, 1);
}

}  // namespace
