// The menu music loops: decoded as the mixer decodes it, it has no silent gap at either end and
// its end runs into its start without a jump, so the seam is neither heard as a pause nor as a
// click.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "content/ContentFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"

namespace content_testing {
namespace {

class MusicLoopTest : public ContentFixture {};

// Sample rate and channels of an MP3 file from its first frame header, so that it can be
// decoded without resampling (resampling to the device rate smears the last samples).
bool mp3Format(const std::string& path, int& rate, int& channels) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    size_t i = 0;
    if (d.size() > 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        i = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f));
    for (; i + 4 <= d.size(); ++i) {
        if (d[i] != 0xff || (d[i + 1] & 0xe0) != 0xe0) continue;
        const int version = (d[i + 1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int index = (d[i + 2] >> 2) & 3;
        if (version == 1 || index == 3) continue;
        static const int base[3] = {44100, 48000, 32000};
        rate = base[index] / (version == 3 ? 1 : version == 2 ? 2 : 4);
        channels = ((d[i + 3] >> 6) & 3) == 3 ? 1 : 2;
        return true;
    }
    return false;
}

// Mono samples of a decoded chunk in -1..1.
std::vector<float> mono(const Mix_Chunk* chunk, Uint16 format, int channels) {
    std::vector<float> out;
    if (format == AUDIO_S16SYS) {
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 2 / channels;
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += s[i * channels + c] / 32768.0f;
            out.push_back(sum / channels);
        }
    } else if (format == AUDIO_F32SYS) {
        const auto* s = reinterpret_cast<const float*>(chunk->abuf);
        const size_t frames = chunk->alen / 4 / channels;
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += s[i * channels + c];
            out.push_back(sum / channels);
        }
    }
    return out;
}

float rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / count));
}

TEST_F(MusicLoopTest, MenuMusicLoopsWithoutGapOrJump) {
    const std::string path = eng::FileUtils::instance().fullPathForFilename("bg1.mp3");
    ASSERT_FALSE(path.empty());
    int rate = 0, channels = 0;
    ASSERT_TRUE(mp3Format(path, rate, channels)) << "no MP3 frame in " << path;

    // The mixer of our own at the file's format, so that the samples are the file's own. It
    // only decodes, so the dummy driver does when none is chosen.
    eng::AudioEngine::instance().shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(rate, AUDIO_S16SYS, channels, 1024), 0) << Mix_GetError();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    int openRate = 0, openChannels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&openRate, &format, &openChannels);
    const std::vector<float> s = chunk ? mono(chunk, format, openChannels) : std::vector<float>();
    if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_EQ(openRate, rate);
    ASSERT_FALSE(s.empty()) << "bg1.mp3 did not decode: " << Mix_GetError();

    EXPECT_GE(s.size() / double(rate), 30.0) << "the loop is shorter than 30 s";

    // No gap: the first and last 10 ms carry sound like the rest of the piece does.
    const size_t edge = rate / 100;
    const float whole = rms(s, 0, s.size());
    ASSERT_GT(whole, 0.01f);
    EXPECT_GT(rms(s, 0, edge), 0.2f * whole) << "silence at the start of the loop";
    EXPECT_GT(rms(s, s.size() - edge, edge), 0.2f * whole) << "silence at the end of the loop";

    // No jump: going from the last sample back to the first is no bigger a step than the steps
    // the music takes anyway around the seam.
    float largestStep = 0;
    for (size_t i = s.size() - edge; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    for (size_t i = 1; i < edge; ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), 2.0f * largestStep);
}

}  // namespace
}  // namespace content_testing
