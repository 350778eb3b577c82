#pragma once
// Pre-scaled copies of texture rectangles for the software renderer. Copying a rectangle at its
// own size is several times cheaper than scaling it on every frame, and a board draws the same
// few images at the same few sizes frame after frame (cells, background, buttons). A copy is made
// the second time a size is asked for, so a size seen only once (an image growing or shrinking
// in an animation) costs nothing; copies not drawn for a while are dropped.
//
// On our own headless surface the copies are not made: a quad that would be drawn from one is
// written from the scaled texels with our formula for a copy at its own size (SoftBlend,
// SdlBlitter::Unscaled): the same on every processor, within one step of SDL's blit of the copy.
// The copies are still counted here, as if they were kept, since which quads are drawn as copies
// (seen before, within the budget) decides how they are blended.

#include <cstdint>
#include <unordered_map>

#include "engine/pixels/ScaledRectKey.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture;

class ScaledCopies {
public:
    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // `source` of the texture's pixels scaled to w x h, or null: not asked for before, too big to
    // keep, or SDL failed (the caller scales while copying then). New pixels (another version)
    // start again as never asked for.
    SDL_Texture* find(Texture* texture, const PixelRect& source, int w, int h);
    // Whether a quad drawing `source` of the texture at w x h is drawn as a copy at its own size,
    // by the same rules as find(), counted against the budget alike; without `makeCopy` no SDL
    // copy is made (the caller draws what the copy would hold).
    bool drawnAsCopy(Texture* texture, const PixelRect& source, int w, int h, bool makeCopy);
    // Drops every copy of the texture: its pixels changed or it is going away.
    void forget(Texture* texture);
    // Call once per frame drawn; drops copies unused for `kKeepFrames` frames.
    void endFrame();

    // SDL copies made, and copies counted without one.
    std::size_t copyCount() const;
    std::size_t countedCount() const;
    static constexpr unsigned kKeepFrames = 120;
    // Pixels kept over all copies (16 MB).
    static constexpr std::int64_t kPixelBudget = 4 << 20;

private:
    using Key = ScaledRectKey;
    using KeyHash = ScaledRectKeyHash;
    struct Entry {
        SDL_Texture* copy = nullptr;  // null: asked for once so far, or failed
        bool failed = false;          // SDL could not make it: not tried again
        bool counted = false;         // drawn as a copy without one being made
        std::uint64_t lastFrame = 0;
        unsigned version = 0;  // of the texture's pixels it was asked for
    };
    SDL_Texture* make(Texture* texture, const PixelRect& source, int w, int h);
    Entry* entryFor(Texture* texture, const PixelRect& source, int w, int h, bool makeCopy);
    void drop(const Key& key, const Entry& entry);  // its pixels; the entry goes

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace eng
