/*
 * Runs particle systems as nodes of a live scene instead of stepping a bare emitter. Tests write
 * property lists under gameui/, create systems from them or from a configuration built in code,
 * attach them to the running scene and step it frame by frame. Results are read from particle
 * counts, world positions, the scene's children, the quads collected by a visit, and the log.
 * Expected counts again follow from rate, lifespan and the number of steps.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/SceneTestSupport.h"

namespace eng {
namespace {

std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "\n</dict>\n</plist>\n";
}

// Starts each test with an empty running scene and a white 8 by 8 picture that property lists can
// name as their texture.
class ParticleSystemTest : public scene_testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePng("gameui/dot.png", 8, 8, Color4B(255, 255, 255, 255));
        scene_ = Scene::create();
        Director::instance().runWithScene(scene_);
    }
    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, LoadsItsFileAndEmitsTheExpectedCountOverTime) {
    // The finish alpha is given because its default is 0, which would let the particles fade out
    // over their life.
    writeText("gameui/lizi_t.plist", plist("<key>maxParticles</key><integer>100</integer>"
                                           "<key>emissionRate</key><real>30</real>"
                                           "<key>particleLifespan</key><real>1</real>"
                                           "<key>startParticleSize</key><real>12</real>"
                                           "<key>finishColorAlpha</key><real>1</real>"
                                           "<key>textureFileName</key><string>dot.png</string>"));
    // The file is written under gameui/ but asked for by its bare name, and the texture inside it
    // is named the same way.
    ParticleSystem* p = ParticleSystem::create("lizi_t.plist");
    ASSERT_TRUE(p) << allLogs();
    EXPECT_EQ(p->getConfig().maxParticles, 100);
    ASSERT_TRUE(p->getTexture());
    scene_->addChild(p);
    p->setPosition(200, 300);

    // 30 frames are half a second: 15 particles at 30 a second.
    step(30);
    EXPECT_EQ(p->getParticleCount(), 15);
    step(90);
    // One second of life at 30 a second: a steady 30 (one more while one is being born).
    EXPECT_GE(p->getParticleCount(), 29);
    EXPECT_LE(p->getParticleCount(), 31);

    DrawList list;
    scene_->visit(list);
    // The scene holds nothing else that draws, so there is one quad for each particle. Stopping
    // here on a mismatch also protects the reads of quads()[0].
    ASSERT_EQ(static_cast<int>(list.size()), p->getParticleCount());
    EXPECT_EQ(list.quads()[0].texture, p->getTexture());
    // The size comes from startParticleSize, not from the 8 by 8 texture.
    EXPECT_EQ(list.quads()[0].size, Size(12, 12));
    EXPECT_EQ(list.quads()[0].blend, BlendMode::Normal);
    // (6, 6) is the middle of a 12 by 12 quad in its own coordinates, so the transform should
    // carry it to the emitter's position.
    Vec2 centre = list.quads()[0].transform.apply(Vec2(6, 6));
    EXPECT_NEAR(centre.x, 200, 1e-3) << "no speed: particles sit on the emitter";
    EXPECT_NEAR(centre.y, 300, 1e-3);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollowIt) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.emissionRate = 60;
    c.life = 10;
    // This one keeps the position type it was created with, so it also checks which type is the
    // default.
    ParticleSystem* free = ParticleSystem::createWithConfig(c, 1);
    ParticleSystem* grouped = ParticleSystem::createWithConfig(c, 1);
    ParticleSystem* relative = ParticleSystem::createWithConfig(c, 1);
    grouped->setPositionType(ParticleSystem::PositionType::GROUPED);
    relative->setPositionType(ParticleSystem::PositionType::RELATIVE);
    // The holder can move independently of the emitters inside it, and only that tells a GROUPED
    // system from a RELATIVE one.
    Node* holder = Node::create();
    scene_->addChild(holder);
    for (ParticleSystem* p : {free, grouped, relative}) {
        holder->addChild(p);
        p->setPosition(100, 100);
    }
    // Emits the single particle of each system at (100, 100). With a pool of one and a life of 10
    // seconds, the same particle is examined after the move.
    step();
    // The emitters move by 50 in x and their parent by 40 in y, so each axis of a result shows
    // which of the two movements the particle followed.
    for (ParticleSystem* p : {free, grouped, relative}) p->setPosition(150, 100);
    holder->setPosition(0, 40);
    step();

    // particlePositionInNode allows for the position type and answers in the node's own space; the
    // node's transform then takes that to the world. at(0) throws if nothing was emitted.
    auto at = [](ParticleSystem* p) {
        return p->getNodeToWorldTransform().apply(
            p->particlePositionInNode(p->getEmitter().particles().at(0)));
    };
    EXPECT_EQ(at(free), Vec2(100, 100)) << "where it was emitted in the world";
    EXPECT_EQ(at(grouped), Vec2(150, 140)) << "moves with the emitter";
    EXPECT_EQ(at(relative), Vec2(100, 140)) << "moves with the emitter's parent only";
}

TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfWhenAskedAndResetStartsOver) {
    // Emission lasts 0.1 seconds, about 6 frames, and a particle lives about 12, so everything is
    // over after some 18 frames.
    writeText("gameui/burst.plist", plist("<key>maxParticles</key><integer>10</integer>"
                                          "<key>duration</key><real>0.1</real>"
                                          "<key>emissionRate</key><real>60</real>"
                                          "<key>particleLifespan</key><real>0.2</real>"));
    ParticleSystem* kept = ParticleSystem::create("burst.plist");
    ParticleSystem* removed = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(kept && removed);
    removed->setAutoRemoveOnFinish(true);
    scene_->addChild(kept);
    scene_->addChild(removed);
    step(3);
    EXPECT_GT(removed->getParticleCount(), 0);
    // After these steps the removed system may have been destroyed, so its pointer is not used
    // again; the scene is asked about its children instead.
    step(30);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], kept);
    EXPECT_EQ(kept->getParticleCount(), 0);
    EXPECT_FALSE(kept->isActive());

    kept->resetSystem();
    step(3);
    EXPECT_EQ(kept->getParticleCount(), 3);
    // Stopped after 3 frames, before its duration has run out. The 20 frames that follow outlast
    // the 12-frame life of what was already emitted.
    kept->stopSystem();
    step(20);
    EXPECT_EQ(kept->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AdditiveSystemsDrawAdditiveQuads) {
    writeText("gameui/glow.plist", plist("<key>maxParticles</key><integer>10</integer>"
                                         "<key>emissionRate</key><real>60</real>"
                                         "<key>particleLifespan</key><real>1</real>"
                                         "<key>startParticleSize</key><real>8</real>"
                                         "<key>finishColorAlpha</key><real>1</real>"
                                         "<key>blendAdditive</key><true/>"
                                         "<key>textureFileName</key><string>dot.png</string>"));
    ParticleSystem* glow = ParticleSystem::create("glow.plist");
    ASSERT_TRUE(glow) << allLogs();
    scene_->addChild(glow);
    step(5);
    DrawList list;
    scene_->visit(list);
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(list.empty());
    for (const DrawQuad& q : list.quads()) EXPECT_EQ(q.blend, BlendMode::Additive);
}

TEST_F(ParticleSystemTest, UnreadableFilesGiveNullWithTheFileNamed) {
    writeText("gameui/broken.plist",
              "<plist><dict><key>speed</key><real>fast</real></dict></plist>");
    writeText("gameui/array.plist", "<plist><array/></plist>");
    // Three different failures: no such file, a number that cannot be read, and a well-formed list
    // whose root is an array where a dict is needed.
    for (const char* file : {"absent.plist", "broken.plist", "array.plist"}) {
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        EXPECT_TRUE(logged(file)) << file << "\n" << allLogs();
    }
    EXPECT_TRUE(logged("broken.plist", "line 1"));

    // A texture that is missing is logged; the particles are drawn as plain squares.
    writeText("gameui/plain.plist", plist("<key>textureFileName</key><string>gone.png</string>"));
    ParticleSystem* plain = ParticleSystem::create("plain.plist");
    // A missing texture does not make creation fail, unlike a property list that cannot be read.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTexture(), nullptr);
    EXPECT_TRUE(logged("gone.png"));
}

}  // namespace
}  // namespace eng
