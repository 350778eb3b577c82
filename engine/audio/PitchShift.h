#pragma once
// Pitch by resampling: SDL_mixer plays a chunk at one speed only, so a sound at pitch p is made
// by stretching its samples to 1/p of their length (higher and shorter, or lower and longer),
// as a tape played faster would.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Interleaved signed 16-bit frames of the given channel count, resampled with linear
// interpolation. pitch must be positive; 1 gives a copy.
std::vector<int16_t> resampleForPitch(const int16_t* samples, size_t frames, int channels,
                                      double pitch);

}  // namespace eng
