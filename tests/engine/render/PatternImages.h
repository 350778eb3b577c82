#pragma once
// Small test images drawn from a formula: each test keeps its own pattern (a gradient, a shard's
// soft edge, a spark), chosen for what it looks at; this only walks the pixels.

#include "engine/image/Image.h"

namespace enginetest {

// A w x h image whose pixel (x, y) is colourAt(x, y).
template <typename ColourAt>
eng::Image patternImage(int w, int h, ColourAt colourAt) {
    eng::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, colourAt(x, y));
    }
    return image;
}

}  // namespace enginetest
