/*
 * Plays a small armature written to disk by the fixture and checks its poses, events, drawing and
 * loading. Data goes from a JSON file through ArmatureDataManager into an Armature, whose
 * animation object then moves the bones as frames are stepped and reports progress through a
 * callback. The fixture collects those events, and the tests compare them with poses worked out by
 * hand from the key frames. Background loading needs stepping as well, because its answers arrive
 * during later frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThread.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/SceneTestSupport.h"
#include "support/BackgroundWork.h"

namespace eng {
namespace {

// frameRate 30 and 1/60 s frames: every step advances half a key frame.
const char* kGlow = R"({
  "format": "brisel-armature", "version": 1, "name": "glow", "frameRate": 30,
  "bones": [
    {"name": "body", "image": "body.png", "x": 5, "scaleX": 2},
    {"name": "arm", "parent": "body", "z": 3, "image": "arm.png", "anchor": [0, 0.5]},
    {"name": "spark", "z": -1, "image": "", "opacity": 200}
  ],
  "movements": [
    {"name": "Animation1", "duration": 20, "loop": true, "tracks": [
      {"bone": "arm", "frames": [
        {"frame": 0, "x": 0},
        {"frame": 10, "x": 100, "image": "arm2.png"},
        {"frame": 20, "x": 80}
      ]}
    ]},
    {"name": "Animation2", "duration": 4, "durationTo": 2, "tracks": [
      {"bone": "spark", "frames": [{"frame": 0, "image": "body.png", "opacity": 100}]}
    ]}
  ]
})";

// One call of the movement callback, kept in arrival order so that tests can check both the order
// and the number of events.
struct Event {
    MovementEventType type;
    std::string movement;
};

class ArmatureTest : public scene_testing::SceneFixture {
protected:
    // The files are written before an armature is made, because loading looks them up by name. The
    // two arm images differ in path, which is how a test tells which key frame is showing.
    void SetUp() override {
        SceneFixture::SetUp();
        writeText("gameui/glow.ExportJson", kGlow);
        writePng("gameui/body.png", 20, 10, Color4B(255, 0, 0, 255));
        writePng("gameui/arm.png", 8, 4, Color4B(0, 255, 0, 255));
        writePng("gameui/arm2.png", 8, 4, Color4B(0, 0, 255, 255));
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
    }

    // Puts the armature in the scene, so that stepping moves it, and records its events. EXPECT
    // does not end the test, so a null result is passed on and callers must check it themselves.
    Armature* makeArmature() {
        Armature* a = Armature::create("glow");
        EXPECT_TRUE(a && a->getArmatureData()) << allLogs();
        if (!a) return nullptr;
        scene_->addChild(a);
        a->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& movement) {
                events_.push_back({type, movement});
            });
        return a;
    }

    // The x within the parent bone, before the body's offset and scale are applied.
    float armX(Armature* a) { return a->getBonePose("arm")->x; }

    int count(MovementEventType type) {
        int n = 0;
        for (const auto& e : events_) n += e.type == type;
        return n;
    }

    Scene* scene_ = nullptr;
    std::vector<Event> events_;
};

TEST_F(ArmatureTest, KeyFramesTweenAtTheDataFrameRateAndALoopingMovementWraps) {
    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    a->getAnimation()->play("Animation1");
    EXPECT_FLOAT_EQ(armX(a), 0) << "the first frame shows at once";
    EXPECT_TRUE(events_.empty()) << "START comes with the first frame step";

    struct Check {
        // Totals from the start and not differences; the loop below steps only what is missing,
        // here 1, 9, 10, 10 and 11.
        int steps;  // total frame steps so far
        float x;
        const char* image;
    };
    // Two steps make one key frame, so step 30 is frame 15, half way from 100 to 80. Positions are
    // blended but an image is not: it holds until the next key frame, so frame 5 still shows
    // arm.png. Step 41 is one past the 40 steps of a round.
    const Check checks[] = {
        {1, 5, "arm.png"},      // frame 0.5
        {10, 50, "arm.png"},    // frame 5
        {20, 100, "arm2.png"},  // frame 10
        {30, 90, "arm2.png"},   // frame 15, towards 80
        {41, 5, "arm.png"},     // wrapped to frame 0.5: the first key frame's image again
    };
    int done = 0;
    for (const auto& c : checks) {
        step(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(armX(a), c.x, 1e-3) << "after " << c.steps << " steps";
        EXPECT_EQ(a->getBonePose("arm")->image, c.image) << "after " << c.steps << " steps";
    }
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_[0].type, MovementEventType::START);
    EXPECT_EQ(events_[0].movement, "Animation1");
    // 41 steps contain one round end, and a looping movement reports that instead of COMPLETE.
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 1);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 0);
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    // Bones move with their parents: the arm sits at body.x + body.scaleX * arm.x.
    EXPECT_NEAR(a->getBoneTransform("arm").apply(Vec2()).x, 5 + 2 * 5, 1e-3);
    // Bones without a track keep their setup pose.
    EXPECT_FLOAT_EQ(a->getBonePose("body")->x, 5);
}

TEST_F(ArmatureTest, PlayedOnceItStopsOnItsLastPoseWithOneCompleteEvent) {
    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    // A loop argument of 0 overrides the loop setting in the data, which is true for this
    // movement. Its 20 frames take 40 steps.
    a->getAnimation()->play("Animation1", -1, 0);
    step(40);
    EXPECT_FLOAT_EQ(armX(a), 80);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // As many steps again show that the end pose holds and that the event is not sent twice.
    step(40);
    EXPECT_FLOAT_EQ(armX(a), 80);
    EXPECT_EQ(count(MovementEventType::START), 1);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 0);

    // playWithIndex and the data's own loop setting (Animation2 plays once).
    a->getAnimation()->playWithIndex(1);
    // Indexes count from 0 in the order of the data, so 1 is the second movement.
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "Animation2");
    // The blend of 2 frames and the movement of 4 need 12 steps, so 20 are enough. The count of 2
    // below includes the COMPLETE from Animation1.
    step(20);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 2);
}

TEST_F(ArmatureTest, DurationToBlendsFromTheCurrentPose) {
    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    a->getAnimation()->play("Animation1", 0, 1);
    step(20);
    // The blend figures below all start from this pose, so going on without it would be pointless.
    ASSERT_FLOAT_EQ(armX(a), 100);

    a->getAnimation()->play("Animation1", 4, 0);  // 4 frames = 8 steps back to frame 0 (x 0)
    // Half of the 8 blend steps brings x half way from 100 to 0.
    step(4);
    EXPECT_NEAR(armX(a), 50, 1e-3) << "half way through the blend";
    EXPECT_EQ(a->getBonePose("arm")->image, "arm2.png") << "images switch when the blend ends";
    step(4);
    EXPECT_NEAR(armX(a), 0, 1e-3);
    EXPECT_EQ(a->getBonePose("arm")->image, "arm.png");
    // Two steps are one key frame, and the arm gains 10 a frame on its way to 100 at frame 10.
    step(2);
    EXPECT_NEAR(armX(a), 10, 1e-3) << "then the movement runs from frame 0";

    // The data's durationTo applies with -1: Animation2 blends its spark in over 2 frames.
    a->getAnimation()->play("Animation2");
    // One frame of the two has passed, so opacity is half way from the setup value 200 to the key
    // frame's 100.
    step(2);
    EXPECT_NEAR(a->getBonePose("spark")->opacity, 150, 1e-3);
}

TEST_F(ArmatureTest, DrawsBoneImagesInZOrderWithAnchorsAndOpacity) {
    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    a->setPosition(100, 200);
    a->getAnimation()->play("Animation1", 0, 0);
    step(20);  // frame 10: arm at x 100 in the body, showing arm2.png

    DrawList list;
    scene_->visit(list);
    // Body has no z of its own and arm has 3, so the body is drawn first. The spark stands at z -1
    // but its image name is empty, so it adds no quad.
    ASSERT_EQ(list.size(), 2u) << "the spark shows no image";
    const DrawQuad& body = list.quads()[0];
    const DrawQuad& arm = list.quads()[1];
    EXPECT_EQ(body.size, Size(20, 10));
    // Body centred on (100 + 5, 200), twice as wide.
    EXPECT_EQ(body.transform.apply(Vec2(0, 0)), Vec2(105 - 20, 195));
    ASSERT_TRUE(arm.texture);
    EXPECT_NE(arm.texture->getPath().find("arm2.png"), std::string::npos);
    // Anchor (0, 0.5) on (105 + 2 * 100, 200).
    EXPECT_EQ(arm.transform.apply(Vec2(0, 2)), Vec2(305, 200));

    a->setOpacity(128);
    a->getAnimation()->play("Animation2", 0);
    // Emptied so that index 0 is the first quad of the new visit and not of the old one.
    list.clear();
    scene_->visit(list);
    // No step lies between play and visit: without a blend, the new movement's first pose, spark
    // image included, must show at once.
    ASSERT_EQ(list.size(), 3u);
    // 100 * 128 / 255 is about 50.2, stored as 50.
    EXPECT_EQ(list.quads()[0].color.a, 50) << "spark at z -1 first: 100 of 255 at half opacity";
}

TEST_F(ArmatureTest, MissingDataGivesAnEmptyArmatureAndUnknownMovementsAreLogged) {
    Armature* none = Armature::create("nothere");
    ASSERT_TRUE(none) << "callers place and play it without checking";
    EXPECT_EQ(none->getArmatureData(), nullptr);
    EXPECT_TRUE(logged("nothere.ExportJson", "not found")) << allLogs();
    // Playing on an armature without data must be harmless and start nothing.
    none->getAnimation()->play("Animation1");
    EXPECT_FALSE(none->getAnimation()->isPlaying());

    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    a->getAnimation()->play("Animation9");
    EXPECT_TRUE(logged("glow", "Animation9"));
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // The data has two movements, so index 7 is out of range and must be turned down like an
    // unknown name.
    a->getAnimation()->playWithIndex(7);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ACallbackMayRemoveTheArmatureOrChainTheNextMovement) {
    Armature* a = makeArmature();
    ASSERT_TRUE(a);
    // Replaces the callback set by makeArmature, so this one has to record the events itself. It
    // acts on the armature from inside that armature's own update, which must cope with a new
    // movement or the loss of its node when the call returns.
    a->getAnimation()->setMovementEventCallFunc(
        [this](Armature* self, MovementEventType type, const std::string& movement) {
            events_.push_back({type, movement});
            if (type == MovementEventType::COMPLETE && movement == "Animation2")
                self->getAnimation()->play("Animation1", 0, 0);
            else if (type == MovementEventType::COMPLETE)
                self->removeFromParent();
        });
    a->getAnimation()->play("Animation2", 0);
    // Animation2 lasts 4 frames, so it completes on step 8 and the callback starts Animation1 at
    // once. The 40 steps that follow finish that one, and its COMPLETE removes the armature.
    step(8);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "Animation1");
    step(40);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    step(2);  // the armature is gone; nothing refers to it
    EXPECT_EQ(count(MovementEventType::COMPLETE), 2);
}

TEST_F(ArmatureTest, AsyncLoadsCompleteOnTheMainThreadInRequestOrder) {
    writeText("gameui/other.ExportJson",
              R"({"format": "brisel-armature", "version": 1, "name": "other", "bones": []})");
    auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, bool>> done;
    bool onMainThread = true;
    auto& manager = ArmatureDataManager::instance();
    for (const char* file : {"glow.ExportJson", "missing.ExportJson", "other.ExportJson"}) {
        // The file name is captured by value because the loop variable changes before the answer
        // comes. The other captures are references to locals, so the test must stay in this scope
        // until the answers are in.
        manager.addArmatureFileInfoAsync(file, [&, file](bool ok) {
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            done.emplace_back(file, ok);
        });
    }
    EXPECT_TRUE(done.empty()) << "answers wait for a frame";
    // How long the background work takes is not known, so frames are stepped until three answers
    // are in and not a fixed number of times.
    testing_support::stepUntil([&] { return done.size() >= 3; }, [&] { step(); });
    ASSERT_EQ(done.size(), 3u);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(done[0], std::make_pair(std::string("glow.ExportJson"), true));
    // The failed load keeps its place in the middle: a missing file neither jumps the queue nor
    // holds up the request behind it.
    EXPECT_EQ(done[1], std::make_pair(std::string("missing.ExportJson"), false));
    EXPECT_EQ(done[2], std::make_pair(std::string("other.ExportJson"), true));
    EXPECT_TRUE(manager.getArmatureData("glow"));
    EXPECT_TRUE(manager.getArmatureData("other"));
    EXPECT_TRUE(logged("missing.ExportJson", "not found"));

    // Loaded in the background, then created: the same shared data, no second read.
    std::filesystem::remove(path("gameui/glow.ExportJson"));
    Armature* a = Armature::create("glow");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getArmatureData(), manager.getArmatureData("glow").get());
}

TEST_F(ArmatureTest, ClearingDropsTheAsyncLoadsNotYetAnswered) {
    auto& manager = ArmatureDataManager::instance();
    int answered = 0;
    manager.addArmatureFileInfoAsync("glow.ExportJson", [&](bool) { ++answered; });
    // The first answer is handed to the main thread before the clear, the others may not be.
    ASSERT_TRUE(testing_support::awaitPostedTasks(1));
    // These ten may be waiting, loading or already posted when clear is called; the outcome must
    // be the same for each state.
    for (int i = 0; i < 10; ++i)
        manager.addArmatureFileInfoAsync("glow.ExportJson", [&](bool) { ++answered; });

    manager.clear();
    // Frames in which an answer already posted would be delivered; none may reach its callback.
    step(3);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(manager.getArmatureData("glow")) << "a dropped load stored its data";

    bool loaded = false;
    // A request made after the clear must be answered as usual, so clearing drops old requests
    // without shutting loading down.
    manager.addArmatureFileInfoAsync("glow.ExportJson", [&](bool ok) { loaded = ok; });
    testing_support::stepUntil([&] { return loaded; }, [&] { step(); });
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(manager.getArmatureData("glow"));
    // Checked again after more frames, in case an old answer arrived along with the new one.
    EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Armatures made after the first find their images where the search finds them now: after the
// search folders change, and after the texture cache let the texture go.
TEST_F(ArmatureTest, LaterArmaturesDrawTheImagesTheSearchFindsNow) {
    // The same file name in a folder that is not searched yet, so the path tells which of the two
    // images was found.
    writePng("ui_en/body.png", 6, 6, Color4B(255, 255, 0, 255));
    // Returns the image path of the first quad, which is the body because the spark draws nothing
    // without a movement. The armature is taken out again, so each call builds a new one. An empty
    // text means nothing usable was drawn.
    auto bodyOf = [&](const char* what) -> std::string {
        Armature* a = makeArmature();
        if (!a) return {};
        DrawList list;
        a->visit(list);
        a->removeFromParent();
        EXPECT_FALSE(list.empty()) << what;
        if (list.empty() || !list.quads()[0].texture) return {};
        return list.quads()[0].texture->getPath();
    };
    EXPECT_EQ(bodyOf("first"), path("gameui/body.png"));
    // Nothing has changed since the first call, so the second armature must find the same file.
    EXPECT_EQ(bodyOf("second"), path("gameui/body.png"));

    // Both folders now hold a body.png and the one listed first must win, even though an earlier
    // armature already found the other.
    FileUtils::instance().setSearchPaths({"ui_en", "gameui"});
    EXPECT_EQ(bodyOf("searched in another order"), path("ui_en/body.png"));

    // Texture and file both have to go: the path found before is no longer usable, and the search
    // must move on to gameui.
    TextureCache::instance().removeAllTextures();
    std::remove(path("ui_en/body.png").c_str());
    EXPECT_EQ(bodyOf("once the texture was let go and its file removed"), path("gameui/body.png"));
}

}  // namespace
}  // namespace eng
