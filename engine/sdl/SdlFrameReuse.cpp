// Frames equal to the last one are not drawn again; a headless frame that begins as the last ones
// did starts from a copy of that still part and draws only the rest.
#include "engine/sdl/SdlRendererImpl.h"

namespace eng {

std::size_t SdlRenderer::Impl::commonPrefix(const std::vector<DrawQuad>& a, const DrawQuad* b,
                                            const unsigned* versions, std::size_t n) {
    std::size_t i = 0;
    const std::size_t most = std::min(a.size(), n);
    while (i < most && a[i] == b[i] &&
           (!a[i].texture || a[i].texture->getVersion() == versions[i])) {
        ++i;
    }
    return i;
}

void SdlRenderer::Impl::clearIfSeen(const DrawList& list, float sx, float sy,
                                    const SDL_Rect& into) {
    int w = 0, h = 0;
    outputSize(w, h);
    if (!list.empty() && into.x == 0 && into.y == 0 && into.w == w && into.h == h) {
        const DrawQuad& q = list.quads().front();
        const AffineTransform& t = q.transform;
        if (!q.texture && q.color.a == 255 && q.blend == BlendMode::Normal && t.b == 0 &&
            t.c == 0) {
            // In SDL's terms (its fill truncates the corner and the size): it fills from
            // (0, 0) at least the whole output.
            Vec2 p0 = t.apply(Vec2(0, 0));
            Vec2 p1 = t.apply(Vec2(q.size.width, q.size.height));
            const float left = std::min(p0.x, p1.x) * sx;
            const float top = float(into.h) - std::max(p0.y, p1.y) * sy;
            const float width = std::fabs(p1.x - p0.x) * sx;
            const float height = std::fabs(p1.y - p0.y) * sy;
            if (left > -1 && left <= 0 && top > -1 && top <= 0 && width >= float(into.w) &&
                height >= float(into.h)) {
                return;
            }
        }
    }
    clearTo(renderer, Color4B::BLACK);
}

bool SdlRenderer::Impl::samePort(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void SdlRenderer::Impl::takeSnapshot(Snapshot& into, const DrawList& list, std::size_t count,
                                     float sx, float sy) {
    SDL_RenderFlush(renderer);
    const std::size_t bytes = std::size_t(surface->pitch) * std::size_t(surface->h);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    into.pixels.assign(pixels, pixels + bytes);
    stillPartBytes += bytes;
    into.under = 0;
    describeSnapshot(into, list, count, sx, sy);
    surfaceFrom = into.id;
    changed.reset(surface->w, surface->h);
}

void SdlRenderer::Impl::describeSnapshot(Snapshot& into, const DrawList& list, std::size_t count,
                                         float sx, float sy) {
    into.quads.assign(list.quads().begin(), list.quads().begin() + std::ptrdiff_t(count));
    into.versions.clear();
    into.textures.clear();
    for (const DrawQuad& q : into.quads) {
        into.versions.push_back(q.texture ? q.texture->getVersion() : 0);
        if (q.texture) into.textures.emplace_back(q.texture);
    }
    into.sx = sx;
    into.sy = sy;
    into.port = port;
    into.valid = true;
    into.id = ++lastSnapshotId;
}

void SdlRenderer::Impl::takeShallowSnapshot(const DrawList& list, std::size_t count,
                                            std::size_t deeper, float sx, float sy) {
    SDL_RenderFlush(renderer);
    const DrawQuad* all = list.quads().data();
    shallow.own.reset(surface->w, surface->h);
    markChanged(shallow.own, all + count, all + deeper, sx, sy);
    shallow.pixels.resize(std::size_t(surface->pitch) * std::size_t(surface->h));
    stillPartBytes += shallow.own.copyMarked(static_cast<const std::uint8_t*>(surface->pixels),
                                             shallow.pixels.data(), surface->pitch);
    describeSnapshot(shallow, list, count, sx, sy);
    shallow.under = lastSnapshotId + 1;  // the deeper one, taken next
}

void SdlRenderer::Impl::completeShallowSnapshot() {
    stillPartBytes +=
        shallow.own.copyMarked(shallow.pixels.data(), snap.pixels.data(), surface->pitch);
    std::swap(shallow.pixels, snap.pixels);
    shallow.under = 0;
}

void SdlRenderer::Impl::markChanged(ChangedTiles& into, const DrawQuad* first, const DrawQuad* last,
                                    float sx, float sy) const {
    const float height = float(port.h);
    for (const DrawQuad* q = first; q != last; ++q) {
        if (q->color.a == 0) continue;  // drawn as nothing
        const AffineTransform& t = q->transform;
        float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
        for (Vec2 corner : {Vec2(0, 0), Vec2(q->size.width, 0), Vec2(0, q->size.height),
                            Vec2(q->size.width, q->size.height)}) {
            const Vec2 p = t.apply(corner);
            left = std::min(left, p.x * sx);
            right = std::max(right, p.x * sx);
            top = std::min(top, height - p.y * sy);
            bottom = std::max(bottom, height - p.y * sy);
        }
        // Far outside any surface (or not finite): everything, to be safe.
        constexpr float kFar = 1 << 24;
        if (!(left > -kFar && right < kFar && top > -kFar && bottom < kFar)) {
            into.markAll();
            return;
        }
        const int x0 = int(std::floor(left)) - 1 + port.x, y0 = int(std::floor(top)) - 1 + port.y;
        const int x1 = int(std::ceil(right)) + 1 + port.x, y1 = int(std::ceil(bottom)) + 1 + port.y;
        into.mark(PixelRect{x0, y0, x1 - x0, y1 - y0});
    }
}

void SdlRenderer::Impl::restore(const Snapshot& from) {
    if (surfaceFrom == from.id && from.id != 0) {
        stillPartBytes += changed.copyMarked(
            from.pixels.data(), static_cast<std::uint8_t*>(surface->pixels), surface->pitch);
    } else {
        std::memcpy(surface->pixels, from.pixels.data(), from.pixels.size());
        stillPartBytes += from.pixels.size();
    }
    surfaceFrom = from.id;
    changed.reset(surface->w, surface->h);
}

std::size_t SdlRenderer::Impl::endOfFirstGrid(const DrawQuad* quads, std::size_t count) {
    std::size_t runStart = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i < count && quads[i].texture && quads[i].texture == quads[runStart].texture) continue;
        if (i - runStart >= kLeastGridQuads && quads[runStart].texture) return i;
        runStart = i;
    }
    return 0;
}

bool SdlRenderer::Impl::Snapshot::fits(const DrawList& list, float x, float y, const SDL_Rect& into,
                                       std::size_t bytes, std::size_t* kept) const {
    const bool sameGeometry =
        valid && x == sx && y == sy && samePort(into, port) && pixels.size() == bytes;
    const std::size_t n =
        sameGeometry ? commonPrefix(list.quads(), quads.data(), versions.data(), quads.size()) : 0;
    if (kept) *kept = n;
    return sameGeometry && n == quads.size();
}

void SdlRenderer::Impl::Snapshot::drop() {
    valid = false;
    id = 0;
    under = 0;
    quads.clear();
    versions.clear();
    textures.clear();  // the pixels' memory stays for the next one
}

void SdlRenderer::Impl::drawFromSnapshot(const DrawList& list, float sx, float sy,
                                         const SDL_Rect& into) {
    const auto& quads = list.quads();
    const DrawQuad* all = quads.data();
    const std::size_t n = quads.size();
    const std::size_t bytes = std::size_t(surface->pitch) * std::size_t(surface->h);
    // What this frame has in common with the last one: likely to stay.
    std::size_t stable = 0;
    if (haveLast && sx == lastSx && sy == lastSy && samePort(into, lastPort)) {
        stable =
            commonPrefix(quads, lastList.quads().data(), lastQuadVersions.data(), lastList.size());
    }
    std::size_t kept = 0;
    bool usable = snap.fits(list, sx, sy, into, bytes, &kept);
    if (!usable && shallow.fits(list, sx, sy, into, bytes, nullptr) &&
        (shallow.under == 0 || (snap.valid && shallow.under == snap.id))) {
        // The board under the effects changed (a drop, a clear, a new score) but the part
        // under it (background, empty cells, panels) did not: start from that.
        if (shallow.under != 0) completeShallowSnapshot();
        std::swap(snap, shallow);
        shallow.drop();
        kept = snap.quads.size();
        usable = true;
    }
    // Where a new snapshot goes: after the part in common with the last frame, or, when the
    // old snapshot went stale, no further than what it still had in common (a quad that
    // changes every other frame must not throw every other snapshot away). A usable
    // snapshot moves further only for a good many more quads: each copy costs.
    std::size_t at = stable;
    if (snap.valid && !usable && kept >= kLeastSnapshotQuads) at = std::min(at, kept);
    if (!usable) {
        snap.drop();  // its textures are let go of
        shallow.drop();
        clearIfSeen(list, sx, sy, into);
        surfaceFrom = 0;
        ++framesFromNothing;
    }
    beginDrawing(into);
    std::size_t from = 0;
    if (usable) {
        SDL_RenderFlush(renderer);
        restore(snap);
        from = snap.quads.size();
        keepScaledCopies(all, all + from, sx, sy);
    }
    const std::size_t least = usable ? from + std::max(kLeastSnapshotQuads, from / 4) : 0;
    if (at >= kLeastSnapshotQuads && at >= least && at > from) {
        if (!usable) {
            const std::size_t grid = endOfFirstGrid(all, at);
            if (grid >= kLeastSnapshotQuads && grid < at) {
                drawRange(all, all + grid, sx, sy);
                takeShallowSnapshot(list, grid, at, sx, sy);
                from = grid;
            }
        }
        drawRange(all + from, all + at, sx, sy);
        // The snapshot this frame started from stays as the shallower one; the new one takes
        // the buffer of the one before it.
        if (usable) std::swap(snap, shallow);
        takeSnapshot(snap, list, at, sx, sy);
        from = at;
    }
    if (surfaceFrom != 0) markChanged(changed, all + from, all + n, sx, sy);
    drawRange(all + from, all + n, sx, sy);
    endDrawing();
}

bool SdlRenderer::Impl::sameAsLast(const DrawList& list, float sx, float sy, const SDL_Rect& p,
                                   int w, int h) const {
    if (!haveLast || drawNext || sx != lastSx || sy != lastSy || w != lastWidth ||
        h != lastHeight || p.x != lastPort.x || p.y != lastPort.y || p.w != lastPort.w ||
        p.h != lastPort.h || list.quads() != lastList.quads()) {
        return false;
    }
    for (std::size_t i = 0; i < lastTextures.size(); ++i) {
        if (lastTextures[i]->getVersion() != lastVersions[i]) return false;
    }
    return true;
}

void SdlRenderer::Impl::remember(const DrawList& list, float sx, float sy, const SDL_Rect& p, int w,
                                 int h) {
    lastList = list;
    haveLast = true;
    drawNext = false;
    lastSx = sx;
    lastSy = sy;
    lastPort = p;
    lastWidth = w;
    lastHeight = h;
    lastTextures.clear();
    lastVersions.clear();
    lastQuadVersions.clear();
    for (const DrawQuad& q : list.quads()) {
        lastQuadVersions.push_back(q.texture ? q.texture->getVersion() : 0);
    }
    Texture* previous = nullptr;
    for (const DrawQuad& q : list.quads()) {
        if (!q.texture || q.texture == previous) continue;
        previous = q.texture;
        lastTextures.emplace_back(q.texture);
        lastVersions.push_back(q.texture->getVersion());
    }
}

}  // namespace eng
