// Keyed callbacks: interval, repeat count, delay, pausing, the keep-the-pending-one rule, and
// changes made from inside callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace eng;
using enginetest::kFrame;

namespace {

// Steps a bare scheduler and records on which frames (from 1) a callback ran.
struct Clock {
    Scheduler scheduler;
    int frame = 0;
    void run(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            scheduler.update(dt);
        }
    }
};

TEST(SchedulerTest, IntervalRepeatAndDelayDecideWhichFramesCall) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;  // within the first 80 frames
    };
    const Case cases[] = {
        {"every frame, repeat 2 = three calls", 0, 2, 0, {1, 2, 3}},
        {"once", 0, 0, 0, {1}},
        {"once after a delay", 0, 0, 0.5f, {30}},
        {"interval, first call after one interval", 0.25f, 2, 0, {15, 30, 45}},
        {"delay then interval", 0.25f, 2, 0.5f, {30, 45, 60}},
        {"every frame after a delay", 0, 3, 1.0f, {60, 61, 62, 63}},
    };
    for (const Case& c : cases) {
        Clock clock;
        std::vector<int> calls;
        int target = 0;
        clock.scheduler.schedule([&](float) { calls.push_back(clock.frame); }, &target, c.interval,
                                 c.repeat, c.delay, false, "k");
        clock.run(80);
        EXPECT_EQ(calls, c.frames) << c.name;
        EXPECT_FALSE(clock.scheduler.isScheduled("k", &target)) << c.name;
    }
}

TEST(SchedulerTest, LongFrameCatchesUpWithShortInterval) {
    Clock clock;
    int calls = 0;
    float lastDt = 0;
    int target = 0;
    clock.scheduler.schedule([&](float dt) { ++calls, lastDt = dt; }, &target, 0.1f, kRepeatForever,
                             0, false, "k");
    clock.run(1, 0.35f);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(lastDt, 0.1f);
    clock.run(1, 0.05f);  // 0.05 left over + 0.05
    EXPECT_EQ(calls, 4);
}

TEST(SchedulerTest, PendingKeyKeepsTheFirstCallbackPerTarget) {
    Clock clock;
    std::vector<std::string> calls;
    int a = 0, b = 0;  // any object can be a target
    clock.scheduler.schedule([&](float) { calls.push_back("a-first"); }, &a, 0, 0, 0.5f, false,
                             "k");
    clock.scheduler.schedule([&](float) { calls.push_back("a-second"); }, &a, 0, 0, 0.1f, false,
                             "k");
    clock.scheduler.schedule([&](float) { calls.push_back("b"); }, &b, 0, 0, 0.1f, false, "k");
    clock.run(10);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    clock.run(25);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a-first"}));
    // Once fired the key is free again.
    clock.scheduler.schedule([&](float) { calls.push_back("a-third"); }, &a, 0, 0, 0, false, "k");
    clock.run(1);
    EXPECT_EQ(calls.back(), "a-third");
}

TEST(SchedulerTest, CallbacksMayRescheduleOrUnscheduleFromInside) {
    Clock clock;
    int target = 0;
    int chained = 0;
    // A one-shot that schedules its own key again: its last call no longer counts as pending.
    std::function<void(float)> again = [&](float) {
        if (++chained < 3) clock.scheduler.schedule(again, &target, 0, 0, 0, false, "chain");
    };
    clock.scheduler.schedule(again, &target, 0, 0, 0, false, "chain");

    int selfStopping = 0;
    clock.scheduler.schedule(
        [&](float) {
            if (++selfStopping == 2) clock.scheduler.unschedule("self", &target);
        },
        &target, 0, kRepeatForever, 0, false, "self");

    int victim = 0;
    int other = 0;
    clock.scheduler.schedule([&](float) { clock.scheduler.unscheduleAllForTarget(&other); },
                             &target, 0, 0, 0, false, "killer");
    clock.scheduler.schedule([&](float) { ++victim; }, &other, 0, kRepeatForever, 0, false, "v");

    clock.run(10);
    EXPECT_EQ(chained, 3);  // one call a frame: rescheduled work starts on the next frame
    EXPECT_EQ(selfStopping, 2);
    EXPECT_EQ(victim, 0);  // removed earlier in the same frame, never called
}

TEST(SchedulerTest, PausedTargetsKeepTheirTime) {
    Clock clock;
    int target = 0;
    std::vector<int> calls;
    clock.scheduler.schedule([&](float) { calls.push_back(clock.frame); }, &target, 0.5f,
                             kRepeatForever, 0, true, "k");
    clock.run(60);
    EXPECT_TRUE(calls.empty());  // scheduled paused
    clock.scheduler.resumeTarget(&target);
    clock.run(20);
    clock.scheduler.pauseTarget(&target);
    EXPECT_TRUE(clock.scheduler.isTargetPaused(&target));
    clock.run(100);
    clock.scheduler.resumeTarget(&target);
    clock.run(20);
    // 20 frames before the pause and 10 after it make the first half second.
    EXPECT_EQ(calls, std::vector<int>{190});
}

TEST(SchedulerTest, UpdatesRunByPriorityBeforeKeyedCallbacks) {
    Clock clock;
    std::string order;
    int a = 0, b = 0, c = 0;
    clock.scheduler.schedule([&](float) { order += "k"; }, &a, 0, 0, 0, false, "k");
    clock.scheduler.scheduleUpdate(&a, 5, false, [&](float) { order += "5"; });
    clock.scheduler.scheduleUpdate(&b, -1, false, [&](float) { order += "-"; });
    clock.scheduler.scheduleUpdate(&c, 5, false, [&](float) { order += "c"; });
    clock.scheduler.scheduleUpdate(&a, 0, false, [&](float) { order += "x"; });  // already has one
    clock.run(1);
    EXPECT_EQ(order, "-5ck");
    clock.scheduler.unscheduleUpdate(&a);
    order.clear();
    clock.run(1);
    EXPECT_EQ(order, "-c");
}

class NodeSchedulingTest : public enginetest::DirectorTest {};

// A node's callbacks wait while it is not in the running scene, and die with it.
TEST_F(NodeSchedulingTest, NodeCallbacksFollowItsLife) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    int updates = 0;
    int ticks = 0;
    struct Counter : Node {
        int* updates = nullptr;
        void update(float) override { ++*updates; }
    };
    auto* node = new Counter();
    node->updates = &updates;
    RefPtr<Counter> keep(node);  // frames drain the pool; the test holds the node throughout
    node->release();
    node->scheduleUpdate();
    node->schedule([&](float) { ++ticks; }, "tick");
    frames(3);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(ticks, 0);

    scene->addChild(node);
    frames(3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(node->isScheduled("tick"));

    node->removeFromParentAndCleanup(false);  // kept, paused
    frames(3);
    EXPECT_EQ(updates, 3);
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(updates, 4);
    node->removeFromParent();  // with cleanup
    EXPECT_FALSE(node->isScheduled("tick"));
    frames(2);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(ticks, 4);
}

}  // namespace
