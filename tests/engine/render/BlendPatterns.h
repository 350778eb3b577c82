#pragma once
// What the blend tests compare our drawing with SDL's on: texels that differ everywhere, with
// alpha running through 0, soft values and 255, and a ground of varied colours under them whose
// alpha is below 255 in places (an offscreen image).

#include <SDL.h>

#include <cstdint>

#include "engine/render/PatternImages.h"

namespace enginetest {

inline eng::Image everyTexelDifferent(int w, int h) {
    return patternImage(w, h, [w](int x, int y) {
        const int i = y * w + x;
        const uint8_t alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : uint8_t(i * 37 % 256);
        return eng::Color4B(uint8_t(x * 11 + 3), uint8_t(y * 13 + 5), uint8_t(i * 29 % 256), alpha);
    });
}

inline void paintBackground(SDL_Surface* surface) {
    auto* p = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            uint8_t* d = p + y * surface->pitch + x * 4;
            d[0] = uint8_t(x * 9);
            d[1] = uint8_t(y * 7 + 40);
            d[2] = uint8_t((x + y) * 5);
            d[3] = (x + y) % 3 == 0 ? 255 : uint8_t(120 + x);
        }
    }
}

}  // namespace enginetest
