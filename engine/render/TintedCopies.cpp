#include "engine/render/TintedCopies.h"

#include "engine/render/SoftBlend.h"
#include "engine/render/Texture.h"

namespace eng {

const Image* TintedCopies::find(Texture* texture, const PixelRect& source, int w, int h,
                                const Color4B& color, SoftBlend& soft) {
    if (!texture || w <= 0 || h <= 0) return nullptr;
    const Key key{ScaledRectKey{texture, source, w, h}, color};
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    if (!added && entry.version != texture->getVersion()) {  // new pixels: asked for anew
        if (entry.made) pixels_ -= std::int64_t(entry.image.width) * entry.image.height;
        entry = Entry{};
        added = true;
    }
    if (added) {
        entry.version = texture->getVersion();
        entry.firstFrame = frame_;
    }
    if (entry.lastFrame != frame_ || added) entry.asksThisFrame = 0;
    entry.lastFrame = frame_;
    ++entry.asksThisFrame;
    if (entry.made) return &entry.image;
    // Making the image costs about what blending one quad whole does, and each quad blended from
    // it saves under half of that: made for a look that comes back in a later frame, or that
    // many quads of one frame share.
    if (entry.failed || (entry.firstFrame == frame_ && entry.asksThisFrame < kAsksInAFrame)) {
        return nullptr;
    }
    const std::int64_t size = std::int64_t(w) * h;
    if (pixels_ + size > kPixelBudget) return nullptr;  // perhaps once others are dropped
    if (!soft.premultiply(texture->getImage(), source, w, h, color, entry.image)) {
        entry.failed = true;
        return nullptr;
    }
    entry.made = true;
    pixels_ += size;
    return &entry.image;
}

void TintedCopies::forget(Texture* texture) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.rect.texture == texture) {
            if (it->second.made) pixels_ -= std::int64_t(it->first.rect.w) * it->first.rect.h;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TintedCopies::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastFrame + kKeepFrames < frame_) {
            if (it->second.made) pixels_ -= std::int64_t(it->first.rect.w) * it->first.rect.h;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t TintedCopies::imageCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.made;
    return n;
}

}  // namespace eng
