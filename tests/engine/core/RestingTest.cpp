// How long the director may rest: what keeps it busy (actions, busy per-frame updates, input,
// posted tasks, scene changes) and how the nearest timer bounds the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/core/DirectorFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/actions/Actions.h"
#include "engine/scene/events/EventDispatcher.h"

using namespace eng;
using enginetest::kFrame;

namespace {

// Infinity stands for no deadline at all; it equals itself, so the tests can compare it exactly.
constexpr double kNever = std::numeric_limits<double>::infinity();

// A node whose per-frame update counts down and then rests.
class CountDown : public Node {
public:
    static CountDown* create() { return createObject<CountDown>(); }
    int left = 0;
    void update(float) override {
        if (left > 0) --left;
    }
    // Asked while the update stays scheduled: setting left from outside makes the node busy again
    // without scheduling it anew.
    bool isUpdateResting() const override { return left == 0; }
};

class RestingTest : public enginetest::DirectorTest {
protected:
    Scene* scene = nullptr;
    // One frame is stepped after the scene is set, so that nothing left over from starting it
    // counts as due in a test.
    void SetUp() override {
        DirectorTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        frames(1);
    }
};

TEST_F(RestingTest, NothingScheduledRestsForEver) {
    EXPECT_EQ(director().timeUntilDue(), kNever);
    director().stopAnimation();
    director().getEventDispatcher().queueTouch(TouchPhase::Began, Vec2(1, 1));
    EXPECT_EQ(director().timeUntilDue(), kNever) << "a stopped director steps nothing";
    director().startAnimation();
    // The touch queued while stopped is still waiting, so it is due as soon as stepping resumes.
    EXPECT_EQ(director().timeUntilDue(), 0);
}

TEST_F(RestingTest, ActionsAndBusyUpdatesKeepItAwake) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    EXPECT_EQ(director().timeUntilDue(), 0);
    // At 60 frames a second the half-second move spans 30 frames; the 31st is a margin for
    // rounding.
    frames(31);
    EXPECT_EQ(director().timeUntilDue(), kNever) << "the finished move still counts";

    // A plain per-frame update is busy every frame; one that says it rests is not.
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->scheduleUpdate();
    EXPECT_EQ(director().timeUntilDue(), 0);
    plain->unscheduleUpdate();
    CountDown* counter = CountDown::create();
    scene->addChild(counter);
    counter->scheduleUpdate();
    // The counter is scheduled but left is 0, so it reports resting and sets no deadline.
    EXPECT_EQ(director().timeUntilDue(), kNever);
    counter->left = 3;
    EXPECT_EQ(director().timeUntilDue(), 0);
    // Each frame takes one off left, so the third brings it from 3 to 0 and the node rests again.
    frames(3);
    EXPECT_EQ(director().timeUntilDue(), kNever);
    // Paused, a busy update asks for nothing.
    counter->left = 3;
    // No frame runs after this, so left is still 3 and the pause alone lifts the deadline.
    director().getScheduler().pauseTarget(counter);
    EXPECT_EQ(director().timeUntilDue(), kNever);
}

TEST_F(RestingTest, TheNearestTimerBoundsTheRest) {
    Node* node = Node::create();
    scene->addChild(node);
    node->scheduleOnce([](float) {}, 2.0f, "once");
    EXPECT_NEAR(director().timeUntilDue(), 2.0, 1e-4);
    frames(60);
    EXPECT_NEAR(director().timeUntilDue(), 1.0, 1e-4);
    node->schedule([](float) {}, 0.25f, "often");
    // The nearer timer wins: 0.25 s against the 1 s that "once" still has to go.
    EXPECT_NEAR(director().timeUntilDue(), 0.25, 1e-4);
    director().getScheduler().setTimeScale(0.5f);
    // The answer is in real seconds: 0.25 scheduler seconds at a scale of 0.5 take 0.25 / 0.5 =
    // 0.5.
    EXPECT_NEAR(director().timeUntilDue(), 0.5, 1e-4) << "half speed: twice the real time";
    director().getScheduler().setTimeScale(1);
    node->schedule([](float) {}, "every frame");
    EXPECT_EQ(director().timeUntilDue(), 0);
    node->unschedule("every frame");
    node->unschedule("often");
    // No frame has run since "once" had 1 s left, so it needs 60 more; one is spare.
    frames(61);  // "once" has fired
    EXPECT_EQ(director().timeUntilDue(), kNever);
}

TEST_F(RestingTest, InputTasksAndSceneChangesAreDueAtOnce) {
    director().getEventDispatcher().queueKey(KeyCode::Back, true);
    EXPECT_EQ(director().timeUntilDue(), 0);
    frames(1);
    EXPECT_EQ(director().timeUntilDue(), kNever);

    // Atomic because the wake-up may be called on the posting thread.
    std::atomic<int> wakeUps{0};
    setMainThreadWakeUp([&wakeUps] { ++wakeUps; });
    std::thread worker([] { postToMainThread([] {}); });
    worker.join();
    // The callback refers to the local wakeUps, so it must be taken out before the test returns.
    setMainThreadWakeUp(nullptr);
    EXPECT_EQ(wakeUps.load(), 1) << "a post from a worker must wake a sleeping loop";
    // Waking runs nothing by itself: the task stays due until the next frame runs it.
    EXPECT_EQ(director().timeUntilDue(), 0);
    frames(1);
    EXPECT_EQ(director().timeUntilDue(), kNever);

    director().replaceSceneWithFade(Scene::create(), 0.5f);
    EXPECT_EQ(director().timeUntilDue(), 0);
    // The fade lasts 30 frames: after 10 it is still under way, after 40 in all it is over and the
    // new, empty scene rests.
    frames(10);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(director().timeUntilDue(), 0);
    frames(30);
    EXPECT_EQ(director().timeUntilDue(), kNever);
}

}  // namespace
