/*
 * Feeds small property lists to ParticleConfig and steps a seeded ParticleEmitter by hand, with no
 * scene or drawing involved. A string of entries is parsed, turned into a configuration and handed
 * to an emitter, whose living particles are then counted or measured after a known number of
 * frames. The expected figures follow from rate, lifespan, duration and frame count together, so
 * changing one of them in a test means working out the others again. Random variance is tied to
 * the seed passed to the emitter, which makes the runs repeatable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/anim/ParticleConfig.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/PropertyList.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// At this step a rate of 60 gives one birth a frame and a rate of 30 one every second frame, which
// keeps the expected counts whole.
constexpr float kFrame = 1.0f / 60.0f;

// Supplies the plist and dict elements around bare entries. EXPECT_TRUE does not end the test, so
// after a failed parse an empty PlistValue is used instead of dereferencing a result that is not
// there.
ParticleConfig configFrom(const std::string& entries) {
    auto doc = parsePropertyList("<plist><dict>" + entries + "</dict></plist>");
    EXPECT_TRUE(doc);
    return ParticleConfig::fromPropertyList(doc ? *doc : PlistValue{}, "test.plist");
}

// The source is the same on every frame, so the emitter itself stands still during a run.
void run(ParticleEmitter& e, int frames, Vec2 source = {}) {
    for (int i = 0; i < frames; ++i) e.update(kFrame, source);
}

TEST(ParticleConfig, ReadsKeysAndFillsDefaults) {
    ParticleConfig c = configFrom(
        "<key>maxParticles</key><integer>40</integer>"
        "<key>particleLifespan</key><real>0.5</real>"
        "<key>gravityy</key><real>-300</real>"
        "<key>startColorRed</key><real>0.25</real>"
        "<key>finishColorVarianceAlpha</key><real>0.1</real>"
        "<key>sourcePositionVariancex</key><real>12</real>"
        "<key>textureFileName</key><string>spark.png</string>"
        "<key>blendAdditive</key><integer>1</integer>");
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.life, 0.5f);
    // With no emissionRate key the rate is maxParticles divided by the lifespan: 40 / 0.5 = 80.
    EXPECT_FLOAT_EQ(c.emissionRate, 80.0f) << "no rate: one pool per lifetime";
    EXPECT_FLOAT_EQ(c.gravityY, -300.0f);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.25f);
    // Defaults apply to single channels: giving red leaves green at 1, and giving the variance of
    // the finish alpha leaves the alpha itself at 0.
    EXPECT_FLOAT_EQ(c.startColor.g, 1.0f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.0f);
    EXPECT_FLOAT_EQ(c.endColorVariance.a, 0.1f);
    EXPECT_FLOAT_EQ(c.sourceVarianceX, 12.0f);
    EXPECT_EQ(c.textureFile, "spark.png");
    EXPECT_TRUE(c.blendAdditive);
    EXPECT_LT(c.duration, 0) << "endless by default";
    EXPECT_EQ(c.endSize, -1);
}

TEST(ParticleConfig, OutOfRangeCountsAreBoundedAndLogged) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one is kept and put back before that
    // vector goes out of scope.
    auto old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    ParticleConfig huge = configFrom("<key>maxParticles</key><real>1e12</real>");
    ParticleConfig negative = configFrom(
        "<key>maxParticles</key><integer>-5</integer><key>emissionRate</key><real>-3</real>");
    setLogSink(old);
    // 1e12 does not fit a 32-bit int, so the limit has to be applied before the number becomes a
    // count.
    EXPECT_EQ(huge.maxParticles, ParticleConfig::kParticleLimit);
    EXPECT_EQ(negative.maxParticles, 0);
    EXPECT_EQ(negative.emissionRate, 0);
    // One line at least for the huge count, the negative count and the negative rate. It is an
    // ASSERT because lines[0] is read next.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("test.plist"), std::string::npos) << lines[0];
}

TEST(ParticleEmitter, EmitsAtItsRateUpToThePoolAndRunsOutAfterItsDuration) {
    ParticleEmitter e(configFrom("<key>maxParticles</key><integer>50</integer>"
                                 "<key>emissionRate</key><real>30</real>"
                                 "<key>particleLifespan</key><real>10</real>"
                                 "<key>duration</key><real>1</real>"),
                      7);
    // 30 frames are half a second, and half a second at 30 a second gives 15; the pool of 50 is
    // never the limit here.
    run(e, 30);
    EXPECT_EQ(e.particles().size(), 15u);
    run(e, 30);
    EXPECT_EQ(e.particles().size(), 30u);
    EXPECT_FALSE(e.isActive()) << "duration of one second is over";
    run(e, 60);
    EXPECT_EQ(e.particles().size(), 30u) << "no more emitted, the living live on";
    EXPECT_FALSE(e.isFinished());
    // This brings the total to 660 frames, or 11 seconds. The last particle was born by second 1
    // and lives for 10, so none is left, and an emitter is finished only when it is both inactive
    // and empty.
    run(e, 60 * 9);
    EXPECT_TRUE(e.isFinished());

    ParticleEmitter capped(configFrom("<key>maxParticles</key><integer>5</integer>"
                                      "<key>emissionRate</key><real>600</real>"
                                      "<key>particleLifespan</key><real>10</real>"),
                           7);
    // One second at 600 a second asks for 600 particles, of which the pool admits 5.
    run(capped, 60);
    EXPECT_EQ(capped.particles().size(), 5u);
    capped.update(1000.0f, {});  // a huge frame only fills the pool
    EXPECT_EQ(capped.particles().size(), 5u);
}

TEST(ParticleEmitter, ParticlesDieAtTheEndOfTheirLifeAndStopResetWork) {
    ParticleEmitter e(configFrom("<key>maxParticles</key><integer>100</integer>"
                                 "<key>emissionRate</key><real>60</real>"
                                 "<key>particleLifespan</key><real>0.5</real>"),
                      3);
    run(e, 120);
    // One particle a frame living 30 frames: a steady pool of 30 (one born this frame).
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 30.0, 1.0);
    e.stop();
    // Stopping ends the births but lets the living age. They last 30 frames at most, and the extra
    // frame absorbs rounding.
    run(e, 31);
    EXPECT_TRUE(e.isFinished());
    e.reset();
    EXPECT_TRUE(e.isActive());
    run(e, 10);
    EXPECT_EQ(e.particles().size(), 10u);
}

TEST(ParticleEmitter, MotionFollowsSpeedAngleGravityAndColourRunsToTheEnd) {
    ParticleEmitter e(configFrom("<key>maxParticles</key><integer>1</integer>"
                                 "<key>emissionRate</key><real>60</real>"
                                 "<key>particleLifespan</key><real>2</real>"
                                 "<key>speed</key><real>120</real>"
                                 "<key>angle</key><real>90</real>"
                                 "<key>gravityx</key><real>60</real>"
                                 "<key>startParticleSize</key><real>10</real>"
                                 "<key>finishParticleSize</key><real>30</real>"
                                 "<key>startColorAlpha</key><real>1</real>"
                                 "<key>finishColorAlpha</key><real>0</real>"),
                      11);
    Vec2 source(100, 200);
    // The first update emits the particle and leaves it exactly on the source; motion begins with
    // the next frame.
    e.update(kFrame, source);
    ASSERT_EQ(e.particles().size(), 1u);
    EXPECT_EQ(e.particles()[0].position, source);
    // The pool of one is full and the particle lives for 2 seconds, so index 0 is still the same
    // particle afterwards, now at half its life. Gravity of 60 moves it by about 60 / 2 = 30 in
    // that second, hence an x near 130.
    run(e, 60, source);  // one second later
    const Particle& p = e.particles()[0];
    EXPECT_NEAR(p.position.y, 320.0, 0.5) << "straight up at 120 units a second";
    EXPECT_GT(p.position.x, 125.0) << "pushed right by gravity";
    EXPECT_LT(p.position.x, 135.0);
    EXPECT_NEAR(p.size, 20.0, 0.1) << "half way from 10 to 30";
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
}

TEST(ParticleEmitter, VarianceStaysInRangeAndSeededRunsRepeatWithoutTouchingRand) {
    const std::string keys =
        "<key>maxParticles</key><integer>200</integer>"
        "<key>emissionRate</key><real>6000</real>"
        "<key>particleLifespan</key><real>5</real>"
        "<key>sourcePositionVariancex</key><real>20</real>"
        "<key>startParticleSize</key><real>10</real>"
        "<key>startParticleSizeVariance</key><real>4</real>"
        "<key>startColorRed</key><real>0.9</real>"
        "<key>startColorVarianceRed</key><real>0.5</real>";
    std::srand(1234);
    // The first draw after this seed is noted and the seed set again. Had an emitter called rand()
    // in between, the later draw would be a different one.
    int expectedRand = std::rand();
    std::srand(1234);

    ParticleEmitter a(configFrom(keys), 99), b(configFrom(keys), 99), c(configFrom(keys), 100);
    // 6000 a second is 100 a frame, so two frames fill the pool of 200.
    run(a, 2);
    run(b, 2);
    run(c, 2);
    EXPECT_EQ(std::rand(), expectedRand) << "effects must not consume the game's rand()";

    ASSERT_EQ(a.particles().size(), 200u);
    float minX = 1e9f, maxX = -1e9f;
    bool sameAsB = true, sameAsC = true;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        const Particle& p = a.particles()[i];
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        // Size 10 with a variance of 4 spans 6 to 14. Red of 0.9 with a variance of 0.5 could
        // reach 1.4, so the bound of 1 below holds only through clamping.
        EXPECT_GE(p.size, 6.0f);
        EXPECT_LE(p.size, 14.0f);
        EXPECT_LE(p.color.r, 1.0f) << "colour clamped";
        sameAsB = sameAsB && p.position == b.particles()[i].position;
        sameAsC = sameAsC && p.position == c.particles()[i].position;
    }
    EXPECT_GE(minX, -20.0f);
    EXPECT_LE(maxX, 20.0f);
    // Without this a variance that was ignored would pass the two range checks above. The fixed
    // seed keeps the outcome the same on every run.
    EXPECT_LT(minX, -10.0f) << "spread covers the range";
    EXPECT_GT(maxX, 10.0f);
    EXPECT_TRUE(sameAsB);
    EXPECT_FALSE(sameAsC);
}

}  // namespace
}  // namespace eng
