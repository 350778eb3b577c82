// Action curves, exact end values whatever the frame length, sequences carrying left-over time,
// parallel groups, repetition, eases, and nodes removed by their own actions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"

using namespace eng;
using enginetest::kFrame;

namespace {

// Gives each test a running scene with one node in it, which starts at the origin. Time moves only
// when a test calls frames, so positions can be worked out from the seconds stepped.
class ActionsTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        director().runWithScene(Scene::create());
        // The scene's reference keeps the node alive; the raw pointer is good only while the node
        // stays in that scene.
        node = Node::create();
        director().getRunningScene()->addChild(node);
    }
    // Steps until the node has no actions; returns the number of frames (capped).
    int runToEnd(float dt) {
        int n = 0;
        // The cap turns an action that never finishes into a wrong frame count instead of a
        // hanging test.
        while (node->getNumberOfRunningActions() > 0 && n < 10000) {
            frames(1, dt);
            ++n;
        }
        return n;
    }
    Node* node = nullptr;
};

TEST_F(ActionsTest, EveryActionLandsExactlyOnItsEndValueOnTheFrameThatReachesIt) {
    struct Case {
        const char* name;
        // A factory and not a ready action, because each case runs once per frame length and needs
        // a fresh action each time.
        std::function<Action*()> make;
        std::function<void()> check;
    };
    // Each entry lasts 0.5 s in total, the sequence as 0.2 + 0.3, so one frame count fits them
    // all. The relative move starts from (1, 2), hence its end at (11, 22).
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(0.3f, -7.1f)); },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(0.3f, -7.1f)); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(10, 20)); },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(11, 22)); }},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.5f, 0.6f); },
         [&] {
             // The comparison is exact on purpose of the rule under test: the last step must set
             // the end value itself, not a sum or an interpolation that lands close to it.
             EXPECT_EQ(node->getScaleX(), 0.6f);
             EXPECT_EQ(node->getScaleY(), 0.6f);
             EXPECT_EQ(node->getScaleZ(), 0.6f);
         }},
        {"ScaleTo x y", [] { return ScaleTo::create(0.5f, 0.2f, 0.4f); },
         [&] {
             EXPECT_EQ(node->getScaleX(), 0.2f);
             EXPECT_EQ(node->getScaleY(), 0.4f);
             // The two-factor form must end with z at 1, the value set before the run.
             EXPECT_EQ(node->getScaleZ(), 1.0f);
         }},
        {"ScaleTo x y z", [] { return ScaleTo::create(0.5f, 0.3f, 1.7f, 2.1f); },
         [&] {
             EXPECT_EQ(node->getScaleX(), 0.3f);
             EXPECT_EQ(node->getScaleY(), 1.7f);
             EXPECT_EQ(node->getScaleZ(), 2.1f);
         }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 77); },
         [&] { EXPECT_EQ(node->getOpacity(), 77); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); },
         [&] { EXPECT_EQ(node->getOpacity(), 0); }},
        {"eased move",
         [] { return EaseExponentialOut::create(MoveTo::create(0.5f, Vec2(9.9f, 0))); },
         [&] { EXPECT_EQ(node->getPositionX(), 9.9f); }},
        {"sine in scale", [] { return EaseSineIn::create(ScaleTo::create(0.5f, 0.7f)); },
         [&] { EXPECT_EQ(node->getScale(), 0.7f); }},
        {"sine out fade", [] { return EaseSineOut::create(FadeTo::create(0.5f, 3)); },
         [&] { EXPECT_EQ(node->getOpacity(), 3); }},
        {"sequence",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.2f, Vec2(1, 0)), MoveTo::create(0.3f, Vec2(5, 5))});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(5, 5)); }},
    };
    // 0.7 of a frame and a frame and a half: neither divides 0.5 s.
    for (float dt : {0.7f * kFrame, 1.5f * kFrame}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " dt " << dt);
            // Fresh start values for each case; the previous case has left the node at its own end
            // values.
            node->setPosition(1, 2);
            node->setScale(1);
            // The uniform scale case ends with z at 0.6, and the case after it expects 1.
            node->setScaleZ(1);
            node->setOpacity(200);
            node->runAction(c.make());
            int used = runToEnd(dt);
            // The smallest whole number of frames whose total reaches 0.5 s: finishing a frame
            // early or late fails here even if the end value is right.
            EXPECT_EQ(used, int(std::ceil(0.5f / dt))) << "frames";
            c.check();
        }
    }
}

TEST_F(ActionsTest, CurvesAtChosenPoints) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*(FiniteTimeAction*)> wrap;
        // Maps the fraction of time passed to the fraction of the distance covered; the test
        // multiplies it by the target.
        std::function<double(double)> curve;
    };
    const Case cases[] = {
        {"linear", [](FiniteTimeAction* a) { return a; }, [](double t) { return t; }},
        {"exponential out", [](FiniteTimeAction* a) { return EaseExponentialOut::create(a); },
         [](double t) { return 1 - std::pow(2.0, -10 * t); }},
        {"sine in", [](FiniteTimeAction* a) { return EaseSineIn::create(a); },
         [](double t) { return 1 - std::cos(t * M_PI / 2); }},
        {"sine out", [](FiniteTimeAction* a) { return EaseSineOut::create(a); },
         [](double t) { return std::sin(t * M_PI / 2); }},
    };
    for (const Case& c : cases) {
        for (double t : {0.1, 0.25, 0.5, 0.9}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << t);
            // The previous move was stepped only part of its 2 s and is still running, so it would
            // go on pulling at the node.
            node->stopAllActions();
            node->setPosition(0, 0);
            node->runAction(c.wrap(MoveTo::create(2.0f, Vec2(1000, -500))));
            // One step goes straight to the chosen point. At t = 0.5 that is 1 s of 2 s, where
            // exponential out gives 1 - 2^-5 = 0.96875, so x is 968.75 and y is -484.375.
            frames(1, float(2.0 * t));
            EXPECT_NEAR(node->getPositionX(), 1000 * c.curve(t), 1e-2);
            EXPECT_NEAR(node->getPositionY(), -500 * c.curve(t), 1e-2);
        }
    }
    // Fades round to the nearest step of opacity.
    node->stopAllActions();
    node->setOpacity(255);
    node->runAction(FadeTo::create(1.0f, 0));
    frames(1, 0.3f);
    EXPECT_NEAR(node->getOpacity(), 178.5, 0.5);  // 255 * 0.7, rounded either way
}

TEST_F(ActionsTest, SequenceCarriesLeftOverTimeIntoTheNextAction) {
    node->runAction(
        Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))}));
    // The first move uses 0.5 s of the step and hands on 0.2 s. That is 0.2 / 0.5 of the second
    // move, so y is 40 in the same frame.
    frames(1, 0.7f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    frames(1, 0.3f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // Instant parts happen on the frame their time is reached, in order, even several at once.
    std::vector<std::string> calls;
    int frame = 0;
    // The frame number is captured by reference and read when the call happens, while the letter
    // is copied into the callback because the parameter is gone by then.
    auto mark = [&](const char* what) {
        return CallFunc::create(
            [&calls, &frame, what] { calls.push_back(std::to_string(frame) + what); });
    };
    node->runAction(Sequence::create({mark("a"), DelayTime::create(0.1f), mark("b"), Hide::create(),
                                      mark("c"), DelayTime::create(0), mark("d")}));
    // The first mark is recorded in frame 1 and not 0, so runAction itself performs nothing. The
    // 0.1 s delay is reached in frame 6, where b, Hide, c, the empty delay and d all follow at
    // once. Two more frames show that nothing is repeated.
    for (frame = 1; frame <= 8; ++frame) frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"1a", "6b", "6c", "6d"}));
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherForTheLongestDuration) {
    node->setOpacity(255);
    node->runAction(Spawn::create(
        {MoveTo::create(1.0f, Vec2(100, 0)), FadeTo::create(0.5f, 0), Show::create()}));
    // Hidden after runAction, so the node can be visible again only if Show acts during the first
    // step.
    node->setVisible(false);
    frames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
    // Half of the 0.5 s fade leaves 255 * 0.5 = 127.5, which rounds up to 128.
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_TRUE(node->isVisible());
    frames(1, 0.5f);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-4);
    EXPECT_EQ(node->getOpacity(), 0);
    // At 0.75 s the fade is long over but the move is not; the group counts as a single action
    // until its longest part ends.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(1, 0.25f);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverLoopsWithCarryOverUntilStopped) {
    auto* swing = RepeatForever::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))}));
    swing->setTag(7);
    node->runAction(swing);
    // The way out takes 0.5 s and reaches 10; the other 0.2 s goes 4 back, leaving 6.
    frames(1, 0.7f);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-4);
    frames(1, 0.7f);  // 1.4 s: 0.4 s into the second round
    EXPECT_NEAR(node->getPositionX(), 8, 1e-4);
    // This one step passes the round ends at 2 s and 3 s, so the left-over time has to carry
    // through several rounds.
    frames(1, 2.35f);  // 3.75 s: 0.25 s into the fourth round's way back
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // The node holds the action while it runs, so the pointer is still good here; after the stop
    // it is not used again.
    EXPECT_EQ(node->getActionByTag(7), swing);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    frames(1);

    // A zero-length body runs once a frame, never in a loop within one frame.
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, ZeroLengthActionsCompleteOnTheirFirstStep) {
    node->runAction(MoveTo::create(0, Vec2(5, 6)));
    node->runAction(FadeTo::create(-1, 9));  // nonsense durations count as zero
    // A step of no time at all is enough, so completion must not wait for time to pass.
    frames(1, 0);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getOpacity(), 9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, NodeRemovedByItsOwnActionLivesUntilTheFrameEnds) {
    // Its destructor raises a flag outside the object, which lets the test see the moment of
    // destruction without touching freed memory. The pointer must be set before the node can be
    // freed.
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    // A node made with new starts with one reference owned by the caller; addChild takes another,
    // so the release below leaves the scene's.
    auto* doomed = new Watched();
    doomed->gone = &gone;
    director().getRunningScene()->addChild(doomed);
    doomed->release();  // the scene holds the only reference

    bool aliveInside = false;
    bool ranAfterRemoval = false;
    doomed->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                            doomed->removeFromParent();
                                            doomed->setPosition(3, 4);  // still a valid object
                                            // Recorded inside the callback, since the node can no
                                            // longer be asked once the frame has ended.
                                            aliveInside = !gone && doomed->getParent() == nullptr;
                                        }),
                                        CallFunc::create([&] { ranAfterRemoval = true; })}));
    // Still running when the callback removes the node, so removal happens with a second action on
    // the same target.
    doomed->runAction(MoveBy::create(1, Vec2(1, 1)));
    // Two frames stop short of the 0.05 s delay; the third reaches it and runs the callback.
    frames(2);
    EXPECT_FALSE(gone);
    frames(1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(gone);  // freed when the pool drained at the end of that frame
    // Removal with cleanup stopped the rest of the sequence.
    EXPECT_FALSE(ranAfterRemoval);

    // RemoveSelf does the same from inside a sequence.
    Node* other = Node::create();
    director().getRunningScene()->addChild(other);
    other->runAction(Sequence::create({DelayTime::create(0.04f), RemoveSelf::create()}));
    frames(2);
    EXPECT_EQ(director().getRunningScene()->getChildrenCount(), 2u);  // node and other
    frames(1);
    EXPECT_EQ(director().getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(ActionsTest, ActionsWaitWhileTheirNodeIsNotRunning) {
    // Nothing else holds a node without a parent, so the RefPtr has to keep it alive through the
    // ten idle frames.
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveTo::create(0.1f, Vec2(50, 0)));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    director().getRunningScene()->addChild(loose.get());
    // Six frames cover just the 0.1 s of the move. Reaching 50 shows that it starts from its
    // beginning on joining the scene, and that the earlier action was kept.
    frames(6);
    EXPECT_EQ(loose->getPositionX(), 50);
}

TEST_F(ActionsTest, RunningActionIsNotStartedTwiceButItsCloneIs) {
    RefPtr<Node> second = Node::create();
    director().getRunningScene()->addChild(second.get());
    auto* move = MoveBy::create(0.1f, Vec2(10, 0));
    node->runAction(move);
    second->runAction(move);  // refused, with a log line
    EXPECT_EQ(second->getNumberOfRunningActions(), 0);
    // The clone can run beside the original because it has its own target and progress; both nodes
    // end at 10.
    second->runAction(move->clone());
    frames(6);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(second->getPositionX(), 10);
}

// Two relative moves on one node must each add their own change. If each wrote its start plus its
// offset, the later one would wipe out the other's part.
TEST_F(ActionsTest, ConcurrentMoveByOffsetsAddUp) {
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    // After 0.25 s the first move is a quarter done, 100 * 0.25 = 25, and the second half done, 50
    // * 0.5 = 25.
    frames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 25, 1e-4);
    frames(1, 0.75f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

}  // namespace
