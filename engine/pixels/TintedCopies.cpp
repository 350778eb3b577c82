#include "engine/pixels/TintedCopies.h"

#include "engine/pixels/SoftBlend.h"
#include "engine/render/Texture.h"

namespace eng {

const Image* TintedCopies::find(Texture* texture, const PixelRect& source, int w, int h,
                                const Color4B& color, SoftBlend& soft) {
    if (!texture || w <= 0 || h <= 0) return nullptr;
    const Key key{ScaledRectKey{texture, source, w, h}, color};
    auto [it, added] = entries_.try_emplace(key);
    Entry& entry = it->second;
    if (!added && entry.version != texture->getVersion()) {  // new pixels: asked for anew
        pixels_ -= pixelsOf(entry);
        entry = Entry{};
        added = true;
    }
    if (added) {
        entry.version = texture->getVersion();
        entry.firstFrame = frame_;
    }
    if (entry.lastFrame != frame_) entry.asksThisFrame = 0;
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
    dropWhere([texture](const Key& key, const Entry&) { return key.rect.texture == texture; });
}

void TintedCopies::endFrame() {
    ++frame_;
    dropWhere([this](const Key&, const Entry& e) { return e.lastFrame + kKeepFrames < frame_; });
}

template <typename Drop>
void TintedCopies::dropWhere(Drop drop) {
    std::erase_if(entries_, [&](const auto& e) {
        if (!drop(e.first, e.second)) return false;
        pixels_ -= pixelsOf(e.second);
        return true;
    });
}

std::int64_t TintedCopies::pixelsOf(const Entry& entry) {
    return entry.made ? std::int64_t(entry.image.width) * entry.image.height : 0;
}

std::size_t TintedCopies::imageCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.made;
    return n;
}

}  // namespace eng
