/*
 * Maps a texture rectangle and a target size to an entry that is merely known, holds an SDL copy,
 * is counted without one, or has failed. find() and drawnAsCopy() both go through entryFor(),
 * which stamps the entry with the current frame and charges pixels_ for a copy or a count. drop()
 * takes that charge back for forget() and for the sweep in endFrame().
 */
#include "engine/sdl/ScaledCopies.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace eng {

// Has to run while the renderer still exists, because SDL destroys a renderer's textures along
// with it.
ScaledCopies::~ScaledCopies() {
    for (auto& [key, entry] : entries_) {
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    }
}

SDL_Texture* ScaledCopies::find(Texture* texture, const PixelRect& source, int w, int h) {
    Entry* entry = entryFor(texture, source, w, h, true);
    return entry ? entry->copy : nullptr;
}

bool ScaledCopies::drawnAsCopy(Texture* texture, const PixelRect& source, int w, int h,
                               bool makeCopy) {
    Entry* entry = entryFor(texture, source, w, h, makeCopy);
    return entry && (entry->copy || entry->counted);
}

ScaledCopies::Entry* ScaledCopies::entryFor(Texture* texture, const PixelRect& source, int w, int h,
                                            bool makeCopy) {
    if (!texture || w <= 0 || h <= 0) return nullptr;
    const Key key{texture, source, w, h};
    if (auto old = entries_.find(key);
        old != entries_.end() && old->second.version != texture->getVersion()) {
        // Done before try_emplace, so that the key is added afresh and the changed pixels count as
        // a first request.
        forget(texture);  // new pixels, or another texture at the same address
    }
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    entry.version = texture->getVersion();
    entry.lastFrame = frame_;
    if (added || entry.copy || entry.counted || entry.failed) return &entry;
    std::int64_t size = std::int64_t(w) * h;
    // Over budget the entry is not marked failed, so a later request tries again once others are
    // dropped. Four copies of 1024 x 1024 fill the budget exactly.
    if (pixels_ + size > kPixelBudget) return &entry;
    if (makeCopy) {
        entry.copy = make(texture, source, w, h);
        entry.failed = entry.copy == nullptr;
    } else {
        entry.counted = true;
    }
    if (entry.copy || entry.counted) pixels_ += size;
    return &entry;
}

// Gives back only what was charged: an entry without a copy or a count never added to pixels_.
void ScaledCopies::drop(const Key& key, const Entry& entry) {
    if (entry.copy) SDL_DestroyTexture(entry.copy);
    if (entry.copy || entry.counted) pixels_ -= std::int64_t(key.w) * key.h;
}

// Scaled exactly as the software renderer scales when it copies: SDL_BlitScaled, nearest
// texel, no blending; tint, opacity and blending happen when the copy is drawn.
SDL_Texture* ScaledCopies::make(Texture* texture, const PixelRect& source, int w, int h) {
    const Image& image = texture->getImage();
    // Borrows the image's pixels without copying them, so the image must stay unchanged until this
    // surface is freed below.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* copy = nullptr;
    if (from && to) {
        // A surface with alpha blends by default, which would mix the texels into the empty
        // target.
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_Rect s{source.x, source.y, source.w, source.h};
        SDL_Rect d{0, 0, w, h};
        if (SDL_BlitScaled(from, &s, to, &d) == 0) {
            copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w,
                                     h);
            if (copy) SDL_UpdateTexture(copy, nullptr, to->pixels, to->pitch);
        }
    }
    if (!copy) {
        log("SdlRenderer: cannot keep a %dx%d copy of '%s': %s; scaling it while drawing", w, h,
            texture->getPath().c_str(), SDL_GetError());
    }
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    return copy;
}

void ScaledCopies::forget(Texture* texture) {
    std::erase_if(entries_, [&](auto& item) {
        if (item.first.texture != texture) return false;
        drop(item.first, item.second);
        return true;
    });
}

void ScaledCopies::endFrame() {
    ++frame_;
    if (frame_ % 16 != 0) return;  // a sweep now and then is enough
    std::erase_if(entries_, [&](auto& item) {
        // An entry last used in frame 1 survives the sweep at 112 (111 frames) and goes at 128
        // (127 frames).
        if (frame_ - item.second.lastFrame <= kKeepFrames) return false;
        drop(item.first, item.second);
        return true;
    });
}

std::size_t ScaledCopies::copyCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.copy != nullptr;
    return n;
}

// No entry is in both counts, as entryFor() returns early once either is set.
std::size_t ScaledCopies::countedCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.counted;
    return n;
}

}  // namespace eng
