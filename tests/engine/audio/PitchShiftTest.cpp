/*
 * Checks the resampling that changes a sound's pitch by changing its number of frames, on exact
 * sample values and on input with nothing to resample.
 */
#include <gtest/gtest.h>

#include "engine/audio/PitchShift.h"

using eng::resampleForPitch;

TEST(PitchShift, StretchesFramesAndKeepsChannelsApart) {
    // Stereo ramp: left 0, 100, 200, ...; right -0, -100, ...
    std::vector<int16_t> in;
    for (int i = 0; i < 8; ++i) {
        in.push_back(static_cast<int16_t>(i * 100));
        in.push_back(static_cast<int16_t>(-i * 100));
    }
    struct Case {
        double pitch;
        std::vector<int16_t> left;  // expected left channel; right is its negation
    };
    // Output frame i reads the source at i times the pitch and blends its two neighbours. At 1.5,
    // 8 frames become 5 (5.33 rounded down), and frame 1 lies halfway between 100 and 200, giving
    // 150. At 0.5 the last frame falls at 7.5 with nothing after it, so 700 repeats.
    const Case cases[] = {
        {1.0, {0, 100, 200, 300, 400, 500, 600, 700}},
        {2.0, {0, 200, 400, 600}},  // an octave up: every other frame, half as long
        {0.5, {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 700}},
        {4.0, {0, 400}},
        {1.5, {0, 150, 300, 450, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto out = resampleForPitch(in.data(), 8, 2, c.pitch);
        ASSERT_EQ(out.size(), c.left.size() * 2);
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(out[2 * i], c.left[i]) << "frame " << i;
            EXPECT_EQ(out[2 * i + 1], -c.left[i]) << "frame " << i;
        }
    }
}

TEST(PitchShift, DegenerateInputGivesNothingRatherThanReadingPastTheEnd) {
    int16_t one[] = {1234};
    EXPECT_EQ(resampleForPitch(one, 1, 1, 0.25), (std::vector<int16_t>{1234, 1234, 1234, 1234}));
    // A third of a frame would round down to none, but input that has a frame gives at least one
    // back.
    EXPECT_EQ(resampleForPitch(one, 1, 1, 3.0), (std::vector<int16_t>{1234}));
    EXPECT_TRUE(resampleForPitch(one, 0, 1, 1.0).empty());
    EXPECT_TRUE(resampleForPitch(nullptr, 4, 1, 1.0).empty());
    EXPECT_TRUE(resampleForPitch(one, 1, 0, 1.0).empty());
    EXPECT_TRUE(resampleForPitch(one, 1, 1, 0.0).empty());
    EXPECT_TRUE(resampleForPitch(one, 1, 1, -1.0).empty());
}
