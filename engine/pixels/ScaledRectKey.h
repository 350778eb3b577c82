#pragma once
// A texture rectangle at one output size: the key under which scaled images are kept, across
// frames (ScaledCopies) or within one (FrameScaledImages).

#include <cstddef>
#include <functional>

#include "engine/pixels/UprightBlit.h"

namespace eng {

class Texture;

struct ScaledRectKey {
    Texture* texture;
    PixelRect source;
    int w, h;
    bool operator==(const ScaledRectKey&) const = default;
};

struct ScaledRectKeyHash {
    std::size_t operator()(const ScaledRectKey& k) const {
        std::size_t h = std::hash<const void*>()(k.texture);
        for (int v : {k.source.x, k.source.y, k.source.w, k.source.h, k.w, k.h}) {
            h = h * 1000003u ^ std::hash<int>()(v);
        }
        return h;
    }
};

}  // namespace eng
