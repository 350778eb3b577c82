#pragma once
// Turned images for the software renderer. The effects of a line clear throw dozens of small
// shards that turn together: in one frame they share a few turns and scales. Picking a turned
// quad's texels costs far more per pixel than a copy, so a turned quad whose image, turn and
// scale other quads of the same frame share is drawn once, as SDL's rasteriser draws it
// (SoftBlend::triangles), into an image of its own, and each of those quads is a blended copy
// of it, placed at the nearest whole pixel. A quad at a whole-pixel position comes out as the
// rasteriser would draw it there; elsewhere it lands up to half a pixel away. The cells of a clear
// burst one after another with the same movement, so a turn one cell's shards take in a frame
// another's take a frame or two later: turned images not used in `kKeepFrames` frames are dropped.

#include <cstdint>
#include <unordered_map>

#include "engine/image/Image.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/render/DrawList.h"

namespace eng {

class Texture;

class TurnedCopies {
public:
    TurnedCopies() = default;
    TurnedCopies(const TurnedCopies&) = delete;
    TurnedCopies& operator=(const TurnedCopies&) = delete;

    // What a turned quad looks like wherever it is: its image, its texture part and mirroring,
    // and its corners in output pixels relative to where its local origin lands.
    struct Key {
        Texture* texture = nullptr;
        float part[4] = {0, 0, 0, 0};
        float corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        bool flipX = false, flipY = false;
        bool operator==(const Key& o) const;
    };
    // False when the quad is upright (a copy already), has no texture, or is not finite.
    static bool keyFor(const DrawQuad& q, float sx, float sy, float height, Key& out);

    // Counts the quads of a frame that share each key; only shared ones are worth an image.
    void count(const Key& key);
    bool shared(const Key& key) const;

    struct Turned {
        Image image;  // the texels the rasteriser picked, unmodulated; clear where not covered
        int left = 0, top = 0;  // where the image goes, from the quad's origin pixel
    };
    // The turned image for the key (made on first use in a frame, drawn by `soft`), or null
    // when it is too big to keep.
    const Turned* find(const Key& key, SoftBlend& soft);
    // Drops the counts, and the images not used in the last `kKeepFrames` frames.
    void endFrame();
    static constexpr unsigned kKeepFrames = 2;

    std::size_t imageCount() const { return images_.size(); }
    // The largest turned image side kept, in pixels.
    static constexpr int kMostSide = 128;

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Turned turned;
        bool made = false;  // false: too big
        std::uint64_t lastFrame = 0;
        // Of the texture's pixels it was made from: versions are never shared between textures,
        // so an image of a texture gone is never taken for one made later at its address.
        unsigned version = 0;
    };
    static bool make(const Key& key, SoftBlend& soft, Turned& out);

    std::unordered_map<Key, int, KeyHash> counts_;
    std::unordered_map<Key, Entry, KeyHash> images_;
    std::uint64_t frame_ = 0;
};

}  // namespace eng
