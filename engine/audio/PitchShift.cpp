/*
 * Resamples interleaved 16-bit audio by stepping through the source `pitch` frames per output
 * frame and blending the two frames around each position, channel by channel.
 */
#include "engine/audio/PitchShift.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<int16_t> resampleForPitch(const int16_t* samples, size_t frames, int channels,
                                      double pitch) {
    // Written as !(pitch > 0) so that NaN is refused too.
    if (!samples || frames == 0 || channels <= 0 || !(pitch > 0)) return {};
    const auto width = static_cast<size_t>(channels);
    // 100 frames become 50 at pitch 2 and 200 at 0.5; the shortest sound still yields one.
    const auto outFrames =
        std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(frames) / pitch)));
    std::vector<int16_t> out(outFrames * width);
    for (size_t i = 0; i < outFrames; ++i) {
        double position = static_cast<double>(i) * pitch;
        auto left = static_cast<size_t>(position);
        if (left >= frames) left = frames - 1;
        // The last frame has no right neighbour and blends with itself, which keeps the read
        // inside the buffer.
        size_t right = left + 1 < frames ? left + 1 : left;
        double t = position - static_cast<double>(left);
        if (t > 1) t = 1;
        for (size_t c = 0; c < width; ++c) {
            double a = samples[left * width + c];
            double b = samples[right * width + c];
            out[i * width + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

}  // namespace eng
