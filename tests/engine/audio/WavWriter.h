#pragma once
// Writes a small PCM WAV file for the audio tests (no sound file is shipped with the tests).

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// Interleaved 16-bit samples: a quiet ramp per channel so that every sample differs.
inline std::vector<int16_t> rampSamples(int frames, int channels) {
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = static_cast<int16_t>(i * 3 + c * 1000);
    return samples;
}

inline void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate,
                     int channels) {
    auto put32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [](std::ofstream& out, uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
}

}  // namespace testing_support
