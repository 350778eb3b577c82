#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/SoftBlend.h"
#include "engine/render/Texture.h"
#include "engine/render/TurnedCopies.h"
#include "engine/render/UprightBlit.h"

namespace eng {

namespace {
void clearTo(SDL_Renderer* renderer, const Color4B& c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void makeOpaque(Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
}
}  // namespace

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // owned, headless only
    SDL_Renderer* renderer = nullptr;
    // Every texture with an SDL copy made here, and whether all its pixels are opaque.
    std::unordered_map<Texture*, bool> attached;
    // Software renderer only.
    std::unique_ptr<ScaledCopies> scaled;
    // Our own surface only: turned quads of a frame that share a turn, drawn from one image.
    std::unique_ptr<TurnedCopies> turned;
    std::vector<TurnedCopies::Key> turnedKeys;  // per quad of the range being drawn
    std::vector<bool> turnedKeyed;
    // Our own surface only: tinted, faded or scaled copies are written into it directly.
    SoftBlend soft;
    // A screen's frame has no transparency: blending leaves the surface's alpha slightly below
    // 255 in places (SDL's fast blitters round it down), which must not make a screenshot
    // see-through. Off-screen images keep their alpha.
    bool opaqueFrame = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // The output pixels being drawn into (SDL's viewport): design units land inside it.
    SDL_Rect port{0, 0, 0, 0};
    // What the last frame drew and how: a window draws it again offscreen for reading, and a
    // frame equal to it is not drawn again. The textures are held so that their addresses stay
    // theirs, with the versions they had.
    DrawList lastList;
    std::vector<RefPtr<Texture>> lastTextures;
    std::vector<unsigned> lastVersions;
    std::vector<unsigned> lastQuadVersions;  // per quad of lastList (0 for flat quads)
    bool haveLast = false;
    float lastSx = 1, lastSy = 1;
    SDL_Rect lastPort{0, 0, 0, 0};
    int lastWidth = 0, lastHeight = 0;
    std::uint64_t framesDrawn = 0;
    bool drawNext = false;  // the next frame is drawn even if unchanged

    // Headless frames: the surface as it was after drawing the first quads of a frame that the
    // frames since have begun with too (the background and the board at rest under moving
    // effects). A frame that begins with the same quads starts from it and draws only the
    // rest: the same operations on the same pixels, so the same picture.
    struct Snapshot {
        std::vector<std::uint8_t> pixels;
        std::vector<DrawQuad> quads;
        std::vector<unsigned> versions;
        std::vector<RefPtr<Texture>> textures;  // keep the addresses theirs
        float sx = 1, sy = 1;
        SDL_Rect port{0, 0, 0, 0};
        bool valid = false;
    } snap;
    // Fewer quads than this in common are not worth a copy of the surface.
    static constexpr std::size_t kLeastSnapshotQuads = 8;

    static std::size_t commonPrefix(const std::vector<DrawQuad>& a, const DrawQuad* b,
                                    const unsigned* versions, std::size_t n) {
        std::size_t i = 0;
        const std::size_t most = std::min(a.size(), n);
        while (i < most && a[i] == b[i] &&
               (!a[i].texture || a[i].texture->getVersion() == versions[i])) {
            ++i;
        }
        return i;
    }

    // Clears to black (the bands beyond the port stay black), unless the first quad is an
    // opaque upright fill that covers every pixel anyway (a screen's background colour layer).
    void clearIfSeen(const DrawList& list, float sx, float sy, const SDL_Rect& into) {
        if (!list.empty() && into.x == 0 && into.y == 0 && into.w == outputWidth() &&
            into.h == outputHeight()) {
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

    static bool samePort(const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }

    void takeSnapshot(const DrawList& list, std::size_t count, float sx, float sy) {
        SDL_RenderFlush(renderer);
        const std::size_t bytes = std::size_t(surface->pitch) * std::size_t(surface->h);
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        snap.pixels.assign(pixels, pixels + bytes);
        snap.quads.assign(list.quads().begin(), list.quads().begin() + std::ptrdiff_t(count));
        snap.versions.clear();
        snap.textures.clear();
        for (const DrawQuad& q : snap.quads) {
            snap.versions.push_back(q.texture ? q.texture->getVersion() : 0);
            if (q.texture) snap.textures.emplace_back(q.texture);
        }
        snap.sx = sx;
        snap.sy = sy;
        snap.port = port;
        snap.valid = true;
    }

    // Draws a headless screen frame, from the snapshot when the frame begins as it does.
    void drawFromSnapshot(const DrawList& list, float sx, float sy, const SDL_Rect& into) {
        const auto& quads = list.quads();
        const DrawQuad* all = quads.data();
        const std::size_t n = quads.size();
        // What this frame has in common with the last one: likely to stay.
        std::size_t stable = 0;
        if (haveLast && sx == lastSx && sy == lastSy && samePort(into, lastPort)) {
            stable = commonPrefix(quads, lastList.quads().data(), lastQuadVersions.data(),
                                  lastList.size());
        }
        const bool sameGeometry =
            snap.valid && sx == snap.sx && sy == snap.sy && samePort(into, snap.port);
        const std::size_t kept =
            sameGeometry
                ? commonPrefix(quads, snap.quads.data(), snap.versions.data(), snap.quads.size())
                : 0;
        const bool usable = sameGeometry && kept == snap.quads.size();
        // Where a new snapshot goes: after the part in common with the last frame, or, when the
        // old snapshot went stale, no further than what it still had in common (a quad that
        // changes every other frame must not throw every other snapshot away). A usable
        // snapshot moves further only for a good many more quads: each copy costs.
        std::size_t at = stable;
        if (snap.valid && !usable && kept >= kLeastSnapshotQuads) at = std::min(at, kept);
        if (!usable) {
            snap.valid = false;
            clearIfSeen(list, sx, sy, into);
        }
        beginDrawing(into);
        std::size_t from = 0;
        if (usable) {
            SDL_RenderFlush(renderer);
            std::memcpy(surface->pixels, snap.pixels.data(), snap.pixels.size());
            from = snap.quads.size();
            keepScaledCopies(all, all + from, sx, sy);
        }
        const std::size_t least = usable ? from + std::max(kLeastSnapshotQuads, from / 4) : 0;
        if (at >= kLeastSnapshotQuads && at >= least && at > from) {
            drawRange(all + from, all + at, sx, sy);
            takeSnapshot(list, at, sx, sy);
            from = at;
        }
        drawRange(all + from, all + n, sx, sy);
        endDrawing();
    }

    bool sameAsLast(const DrawList& list, float sx, float sy, const SDL_Rect& p, int w,
                    int h) const {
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

    void remember(const DrawList& list, float sx, float sy, const SDL_Rect& p, int w, int h) {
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

    ~Impl() {
        scaled.reset();
        turned.reset();
        if (fillTile) SDL_DestroyTexture(fillTile);
        for (auto& [t, opaque] : attached) {
            if (auto* handle = static_cast<SDL_Texture*>(t->getBackendHandle(this))) {
                SDL_DestroyTexture(handle);
            }
            t->detachBackend(this);
        }
        attached.clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    int outputWidth() const {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return w;
    }
    int outputHeight() const {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return h;
    }

    SDL_Texture* textureFor(Texture* texture) {
        auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this));
        if (handle && texture->getBackendVersion(this) == texture->getVersion()) return handle;
        const Image& image = texture->getImage();
        if (handle) {
            int w = 0, h = 0;
            SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
            if (scaled) scaled->forget(texture);
            if (w == image.width && h == image.height) {
                SDL_UpdateTexture(handle, nullptr, image.pixels.data(), image.width * 4);
                attached[texture] = allOpaque(image);
                texture->setBackendHandle(this, handle, texture->getVersion(),
                                          releaserFor(texture));
                return handle;
            }
            SDL_DestroyTexture(handle);
            texture->detachBackend(this);
            attached.erase(texture);
        }
        handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image.width, image.height);
        if (!handle) {
            log("SdlRenderer: cannot make a %dx%d texture: %s", image.width, image.height,
                SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(handle, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        texture->setBackendHandle(this, handle, texture->getVersion(), releaserFor(texture));
        attached[texture] = allOpaque(image);
        return handle;
    }

    static bool allOpaque(const Image& image) {
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            if (image.pixels[i] != 255) return false;
        }
        return true;
    }

    // An opaque texture drawn at full opacity replaces what is under it whatever the tint, so
    // it is copied, not blended: the same pixels for much less work.
    SDL_BlendMode blendModeFor(const DrawQuad& q) const {
        if (q.blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
        if (q.color.a != 255) return SDL_BLENDMODE_BLEND;
        auto it = attached.find(q.texture);
        return it != attached.end() && it->second ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    std::function<void(void*)> releaserFor(Texture* texture) {
        return [this, texture](void* handle) {
            if (scaled) scaled->forget(texture);
            SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
            attached.erase(texture);
        };
    }

    // SDL takes the texture's blend mode (the renderer's draw mode for flat triangles) when the
    // call is made, so it is set right before it. Triangles take tint and opacity from their
    // vertex colours (SDL ignores the texture's modulation there, which the rectangle path sets).
    void flush(SDL_Texture* texture, SDL_BlendMode mode) {
        if (vertices.empty()) return;
        if (texture) {
            SDL_SetTextureBlendMode(texture, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, mode);
        }
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        if (!texture) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        vertices.clear();
        indices.clear();
    }

    // SDL compares corners exactly; any two neighbours in line may be taken for a rectangle
    // (upright quads that reach here are mirrored, and a turn near a quarter can line up too).
    static bool mayLookLikeARectangle(const SDL_Vertex* v) {
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint& a = v[i].position;
            const SDL_FPoint& b = v[(i + 1) % 4].position;
            if (a.x == b.x || a.y == b.y) return true;
        }
        return false;
    }

    // Design units (y up) to pixels (y down) of the port: x * sx, port height - y * sy. Nothing
    // is drawn outside the port.
    void draw(const DrawList& list, float sx, float sy, const SDL_Rect& into) {
        beginDrawing(into);
        drawRange(list.quads().data(), list.quads().data() + list.size(), sx, sy);
        endDrawing();
    }

    bool software = false;  // set by beginDrawing

    void beginDrawing(const SDL_Rect& into) {
        port = into;
        SDL_RenderSetViewport(renderer, &port);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        software =
            SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    void endDrawing() {
        if (scaled) scaled->endFrame();
        if (turned) turned->endFrame();
        // Reading pixels back goes by the viewport too: the whole output again.
        SDL_RenderSetViewport(renderer, nullptr);
    }

    // Asks for the pre-scaled copies these quads would be drawn from, as drawing them would,
    // without drawing: quads whose pixels are already there (an unchanged frame, the part of a
    // frame restored from a snapshot) keep their copies, made and dropped on the same frames as
    // if they were drawn, so that later frames draw the same pixels either way.
    void keepScaledCopies(const DrawQuad* first, const DrawQuad* last, float sx, float sy) {
        if (!scaled || !software) return;
        const float height = float(port.h);
        for (const DrawQuad* q = first; q != last; ++q) {
            if (q->color.a == 0 || !q->texture) continue;
            if (q->color != Color4B(255, 255, 255, 255)) continue;
            auto blit = uprightBlitFor(*q, sx, sy, height);
            if (!blit || blit->target.w <= 0 || blit->target.h <= 0) continue;
            if (blit->source.w == blit->target.w && blit->source.h == blit->target.h) continue;
            if (!textureFor(q->texture)) continue;
            scaled->find(q->texture, blit->source, blit->target.w, blit->target.h);
        }
    }

    // Which turned quads of the range share their look with others (see TurnedCopies.h).
    void countTurned(const DrawQuad* first, const DrawQuad* last, float sx, float sy) {
        const std::size_t n = std::size_t(last - first);
        turnedKeys.resize(n);
        turnedKeyed.assign(n, false);
        if (!turned || !software || !directlyDrawable()) return;
        const float height = float(port.h);
        for (std::size_t i = 0; i < n; ++i) {
            const DrawQuad& q = first[i];
            if (!q.texture || q.color.a == 0 || q.blend != BlendMode::Normal) continue;
            if (TurnedCopies::keyFor(q, sx, sy, height, turnedKeys[i])) {
                turnedKeyed[i] = true;
                turned->count(turnedKeys[i]);
            }
        }
    }

    bool directlyDrawable() const {
        return surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 &&
               !SDL_MUSTLOCK(surface);
    }

    // A large turned quad no other quad shares its look with (the praise banner's rays) costs
    // SDL's rasteriser several milliseconds: it is drawn here instead, the way SDL draws its
    // two triangles (SoftBlend::turnedCopy). Smaller ones stay SDL's.
    static constexpr float kLeastTurnedPixels = 4096;

    bool turnedDirectly(const DrawQuad& q, float sx, float sy, float height) {
        const AffineTransform& t = q.transform;
        if (!software || !directlyDrawable() || (t.b == 0 && t.c == 0)) return false;
        const float area =
            std::fabs((t.a * t.d - t.b * t.c) * sx * sy) * q.size.width * q.size.height;
        if (!(area >= kLeastTurnedPixels) || !std::isfinite(area)) return false;
        // The corners and texel coordinates the triangle path would hand SDL.
        const float tw = float(q.texture->getWidth()), th = float(q.texture->getHeight());
        float u0 = q.textureRect.getMinX() / tw, u1 = q.textureRect.getMaxX() / tw;
        float v0 = q.textureRect.getMinY() / th, v1 = q.textureRect.getMaxY() / th;
        if (q.flipX) std::swap(u0, u1);
        if (q.flipY) std::swap(v0, v1);
        const Vec2 local[4] = {Vec2(0, 0), Vec2(q.size.width, 0), Vec2(q.size.width, q.size.height),
                               Vec2(0, q.size.height)};
        const float uv[8] = {u0, v1, u1, v1, u1, v0, u0, v0};
        float corners[8], texels[8];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = t.apply(local[i]);
            corners[2 * i] = p.x * sx;
            corners[2 * i + 1] = height - p.y * sy;
            texels[2 * i] = uv[2 * i] * tw;
            texels[2 * i + 1] = uv[2 * i + 1] * th;
        }
        // A pair SDL could take for an upright rectangle goes the fan way: left to SDL.
        for (int i = 0; i < 4; ++i) {
            const int k = (i + 1) % 4;
            if (corners[2 * i] == corners[2 * k] || corners[2 * i + 1] == corners[2 * k + 1]) {
                return false;
            }
        }
        SDL_RenderFlush(renderer);
        SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
        if (!SDL_IntersectRect(&port, &whole, &clip)) return true;
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
        PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h,
                        surface->pitch};
        soft.turnedCopy(q.texture->getImage(), corners, texels, q.color, out);
        return true;
    }

    // A blended copy of the image at its own size into our surface, cut at the port's edges.
    void blendDirectly(const Image& image, const PixelRect& target, const Color4B& color) {
        SDL_RenderFlush(renderer);
        SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
        if (!SDL_IntersectRect(&port, &whole, &clip)) return;
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
        PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h,
                        surface->pitch};
        soft.copy(image, PixelRect{0, 0, image.width, image.height}, target, color, true, out);
    }

    void drawRange(const DrawQuad* first, const DrawQuad* last, float sx, float sy) {
        const float height = float(port.h);
        countTurned(first, last, sx, sy);
        SDL_Texture* batchTexture = nullptr;
        Texture* batchSource = nullptr;
        SDL_BlendMode batchMode = SDL_BLENDMODE_BLEND;
        vertices.clear();
        indices.clear();
        for (const DrawQuad* quad = first; quad != last; ++quad) {
            const DrawQuad& q = *quad;
            if (q.color.a == 0) continue;
            const AffineTransform& t = q.transform;
            if (!q.texture && q.color.a == 255 && t.b == 0 && t.c == 0 &&
                q.blend == BlendMode::Normal) {
                // An opaque upright rectangle replaces what is under it: a plain fill, which
                // is much cheaper than blending (full-screen colour layers).
                flush(batchTexture, batchMode);
                Vec2 p0 = t.apply(Vec2(0, 0));
                Vec2 p1 = t.apply(Vec2(q.size.width, q.size.height));
                SDL_FRect rect{std::min(p0.x, p1.x) * sx, height - std::max(p0.y, p1.y) * sy,
                               std::fabs(p1.x - p0.x) * sx, std::fabs(p1.y - p0.y) * sy};
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, 255);
                SDL_RenderFillRectF(renderer, &rect);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                continue;
            }
            if (!q.texture && software && t.b == 0 && t.c == 0) {
                // A translucent (or additive) upright rectangle, the fade of a scene change
                // above all: copies of a tile of its colour over the pixels the triangles would
                // cover. SDL blends an unmodulated copy with the same blitter it uses for a flat
                // triangle, so the pixels are the same, several times faster.
                // Only with whole-pixel edges: on fractional ones SDL's rasteriser leaves out
                // some pixels whose centres lie inside.
                if (auto r = wholePixelRect(q, sx, sy, height)) {
                    flush(batchTexture, batchMode);
                    batchTexture = nullptr;
                    batchSource = nullptr;
                    blendedFill(
                        *r, q.color,
                        q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                    continue;
                }
            }
            SDL_Texture* texture = nullptr;
            SDL_BlendMode mode =
                q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (q.texture) {
                if (q.texture != batchSource) {
                    texture = textureFor(q.texture);
                    if (!texture) continue;
                } else {
                    texture = batchTexture;
                }
                mode = blendModeFor(q);
                if (software) {
                    if (auto blit = uprightBlitFor(q, sx, sy, height)) {
                        flush(batchTexture, batchMode);
                        batchTexture = nullptr;
                        batchSource = nullptr;
                        copy(q.texture, texture, mode, q.color, *blit);
                        continue;
                    }
                }
                const std::size_t at = std::size_t(quad - first);
                if (turnedKeyed[at] && turned->shared(turnedKeys[at])) {
                    if (const TurnedCopies::Turned* image = turned->find(turnedKeys[at])) {
                        flush(batchTexture, batchMode);
                        batchTexture = nullptr;
                        batchSource = nullptr;
                        const long ox = std::lround(t.tx * sx);
                        const long oy = std::lround(height - t.ty * sy);
                        blendDirectly(image->image,
                                      PixelRect{int(ox) + image->left, int(oy) + image->top,
                                                image->image.width, image->image.height},
                                      q.color);
                        continue;
                    }
                }
                if (mode != SDL_BLENDMODE_ADD && turnedDirectly(q, sx, sy, height)) {
                    flush(batchTexture, batchMode);
                    batchTexture = nullptr;
                    batchSource = nullptr;
                    continue;
                }
                float tw = float(q.texture->getWidth());
                float th = float(q.texture->getHeight());
                u0 = q.textureRect.getMinX() / tw;
                u1 = q.textureRect.getMaxX() / tw;
                v0 = q.textureRect.getMinY() / th;  // top of the image
                v1 = q.textureRect.getMaxY() / th;
                if (q.flipX) std::swap(u0, u1);
                if (q.flipY) std::swap(v0, v1);
            }
            // One SDL call per run of quads with the same texture and blend mode.
            if (texture != batchTexture || q.texture != batchSource || mode != batchMode) {
                flush(batchTexture, batchMode);
                batchTexture = texture;
                batchSource = q.texture;
                batchMode = mode;
            }
            SDL_Color color{q.color.r, q.color.g, q.color.b, q.color.a};
            // Local corners: bottom left, bottom right, top right, top left.
            const Vec2 corners[4] = {Vec2(0, 0), Vec2(q.size.width, 0),
                                     Vec2(q.size.width, q.size.height), Vec2(0, q.size.height)};
            const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            int base = int(vertices.size());
            for (int i = 0; i < 4; ++i) {
                Vec2 p = q.transform.apply(corners[i]);
                vertices.push_back({{p.x * sx, height - p.y * sy}, color, uv[i]});
            }
            if (software && mayLookLikeARectangle(&vertices[std::size_t(base)])) {
                // SDL's software renderer turns two triangles that cover an upright rectangle
                // into a plain copy and loses a quarter turn or mirror of the texture. A fan
                // around the centre is never taken for a rectangle. Other turned quads stay two
                // triangles: SDL's cost is per triangle, and the shards are small.
                Vec2 p = t.apply(Vec2(q.size.width / 2, q.size.height / 2));
                vertices.push_back(
                    {{p.x * sx, height - p.y * sy}, color, {(u0 + u1) / 2, (v0 + v1) / 2}});
                for (int i : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) indices.push_back(base + i);
            } else {
                for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
            }
        }
        flush(batchTexture, batchMode);
    }

    // The pixels of an upright quad whose edges all fall on pixel edges.
    static std::optional<PixelRect> wholePixelRect(const DrawQuad& q, float sx, float sy,
                                                   float height) {
        const AffineTransform& t = q.transform;
        Vec2 p0 = t.apply(Vec2(0, 0));
        Vec2 p1 = t.apply(Vec2(q.size.width, q.size.height));
        const float xs[2] = {p0.x * sx, p1.x * sx};
        const float ys[2] = {height - p0.y * sy, height - p1.y * sy};
        for (float v : {xs[0], xs[1], ys[0], ys[1]}) {
            if (!std::isfinite(v) || std::fabs(v) > float(1 << 24) || v != std::floor(v)) {
                return std::nullopt;
            }
        }
        return coveredPixelsFor(q, sx, sy, height);
    }

    // A tile of one colour, kept for blended fills; made again when the colour changes.
    SDL_Texture* fillTile = nullptr;
    Color4B fillTileColor;
    static constexpr int kFillTile = 64;

    void blendedFill(const PixelRect& r, const Color4B& color, SDL_BlendMode mode) {
        if (r.w <= 0 || r.h <= 0) return;
        if (!fillTile) {
            fillTile = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         kFillTile, kFillTile);
            if (!fillTile) {
                log("SdlRenderer: cannot make the fill tile: %s", SDL_GetError());
                return;
            }
            fillTileColor = Color4B(color.r, color.g, color.b, uint8_t(color.a ^ 1));
        }
        if (color != fillTileColor) {
            std::vector<std::uint8_t> pixels(std::size_t(kFillTile) * kFillTile * 4);
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                pixels[i] = color.r;
                pixels[i + 1] = color.g;
                pixels[i + 2] = color.b;
                pixels[i + 3] = color.a;
            }
            SDL_UpdateTexture(fillTile, nullptr, pixels.data(), kFillTile * 4);
            fillTileColor = color;
        }
        SDL_SetTextureBlendMode(fillTile, mode);
        SDL_SetTextureColorMod(fillTile, 255, 255, 255);
        SDL_SetTextureAlphaMod(fillTile, 255);
        for (int y = r.y; y < r.y + r.h; y += kFillTile) {
            for (int x = r.x; x < r.x + r.w; x += kFillTile) {
                const int w = std::min(kFillTile, r.x + r.w - x);
                const int h = std::min(kFillTile, r.y + r.h - y);
                const SDL_Rect from{0, 0, w, h}, to{x, y, w, h};
                SDL_RenderCopy(renderer, fillTile, &from, &to);
            }
        }
    }

    // The rectangle path. A copy at its own size without tint or fading goes to SDL's fast
    // blitter; a scaled one too when a pre-scaled copy of that size is kept. The rest (SDL would
    // send it through its generic per-pixel loop) is written straight into our surface.
    void copy(Texture* source, SDL_Texture* texture, SDL_BlendMode mode, const Color4B& color,
              const UprightBlit& blit) {
        if (blit.target.w <= 0 || blit.target.h <= 0) return;
        const bool modulated = color != Color4B(255, 255, 255, 255);
        bool resized = blit.source.w != blit.target.w || blit.source.h != blit.target.h;
        SDL_Rect from{blit.source.x, blit.source.y, blit.source.w, blit.source.h};
        if (scaled && resized && !modulated) {
            if (SDL_Texture* copy =
                    scaled->find(source, blit.source, blit.target.w, blit.target.h)) {
                texture = copy;
                from = SDL_Rect{0, 0, blit.target.w, blit.target.h};
                resized = false;
            }
        }
        if ((modulated || resized) && copyDirectly(source, mode, color, blit)) return;
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        const SDL_Rect target{blit.target.x, blit.target.y, blit.target.w, blit.target.h};
        SDL_RenderCopy(renderer, texture, &from, &target);
    }

    bool copyDirectly(Texture* source, SDL_BlendMode mode, const Color4B& color,
                      const UprightBlit& blit) {
        if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32 ||
            SDL_MUSTLOCK(surface) ||
            (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE &&
             mode != SDL_BLENDMODE_ADD)) {
            return false;
        }
        SDL_RenderFlush(renderer);  // what SDL still holds must land first
        // The blit's target is in the port's pixels, and is cut at the port's edges.
        SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
        if (!SDL_IntersectRect(&port, &whole, &clip)) return true;
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
        PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h,
                        surface->pitch};
        soft.copy(source->getImage(), blit.source, blit.target, color, mode != SDL_BLENDMODE_NONE,
                  out, mode == SDL_BLENDMODE_ADD);
        return true;
    }

    Image read() {
        int w = outputWidth(), h = outputHeight();
        Image image(w, h);
        if (w <= 0 || h <= 0) return image;
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                                 w * 4) != 0) {
            log("SdlRenderer: cannot read pixels: %s", SDL_GetError());
        }
        if (opaqueFrame) makeOpaque(image);
        return image;
    }
};

namespace {
// Builds a renderer that draws into its own RGBA surface, the layout directlyDrawable() wants. On
// failure the half-built impl goes out of scope and its destructor frees what was made.
std::unique_ptr<SdlRenderer::Impl> makeSurfaceImpl(int width, int height) {
    auto impl = std::make_unique<SdlRenderer::Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        log("SdlRenderer: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        log("SdlRenderer: no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl->scaled = std::make_unique<ScaledCopies>(impl->renderer);
    impl->turned = std::make_unique<TurnedCopies>();
    return impl;
}

Image drawOffscreen(const DrawList& list, float sx, float sy, const SDL_Rect& port, int width,
                    int height, const Color4B& clear) {
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return Image();
    clearTo(impl->renderer, clear);
    impl->draw(list, sx, sy, port);
    return impl->read();
}
}  // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        log("SdlRenderer: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(window, -1, flags);
    if (!impl->renderer) {
        log("SdlRenderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        log("SdlRenderer: cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        impl->scaled = std::make_unique<ScaledCopies>(impl->renderer);
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

// The frames count as opaque: reads give an alpha of 255, and renderFrame() draws them by way of
// drawFromSnapshot().
std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("SdlRenderer: headless size %dx%d is not usable", width, height);
        return nullptr;
    }
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return nullptr;
    impl->opaqueFrame = true;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

Image SdlRenderer::renderOffscreen(const DrawList& list, const Size& area, int width, int height,
                                   const Color4B& clear) {
    // The negated comparisons also turn away a NaN area, which would pass a plain test for zero or
    // less.
    if (width <= 0 || height <= 0 || !(area.width > 0) || !(area.height > 0)) {
        log("SdlRenderer: offscreen size %dx%d for %gx%g units is not usable", width, height,
            area.width, area.height);
        return Image();
    }
    // Scale is pixels per unit: an area 800 units wide drawn 1600 pixels wide gives 2.
    return drawOffscreen(list, width / area.width, height / area.height,
                         SDL_Rect{0, 0, width, height}, width, height, clear);
}

// Without a usable view one unit is one pixel and the port is the whole output. An unchanged frame
// returns early, neither counted nor presented.
void SdlRenderer::renderFrame(const DrawList& list, const View* view) {
    int w = impl_->outputWidth(), h = impl_->outputHeight();
    float sx = 1, sy = 1;
    SDL_Rect port{0, 0, w, h};
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        // Also right when the output has more pixels than the frame (high-density displays).
        const float kx = float(w) / view->getFrameSize().width;
        const float ky = float(h) / view->getFrameSize().height;
        sx = view->getScaleX() * kx;
        sy = view->getScaleY() * ky;
        const Rect& v = view->getViewport();
        port = SDL_Rect{int(std::lround(v.getMinX() * kx)), int(std::lround(v.getMinY() * ky)),
                        int(std::lround(v.size.width * kx)), int(std::lround(v.size.height * ky))};
    }
    // Nothing moved: what is shown (and what the surface holds) is already this frame.
    if (impl_->sameAsLast(list, sx, sy, port, w, h)) {
        // Drawing it would have asked for its pre-scaled copies; they age as if it had.
        impl_->beginDrawing(port);
        impl_->keepScaledCopies(list.quads().data(), list.quads().data() + list.size(), sx, sy);
        impl_->endDrawing();
        return;
    }
    // A headless surface keeps its pixels between frames, so it can build on them. A window's
    // buffer cannot be relied on after presenting, so there the list is drawn in full.
    if (impl_->surface && impl_->opaqueFrame) {
        impl_->drawFromSnapshot(list, sx, sy, port);
    } else {
        impl_->clearIfSeen(list, sx, sy, port);
        impl_->draw(list, sx, sy, port);
    }
    impl_->remember(list, sx, sy, port, w, h);
    ++impl_->framesDrawn;
    SDL_RenderPresent(impl_->renderer);
}

void SdlRenderer::invalidateFrame() {
    impl_->drawNext = true;
    impl_->snap.valid = false;
}

std::uint64_t SdlRenderer::framesDrawn() const {
    return impl_->framesDrawn;
}

Image SdlRenderer::renderToImage(const DrawList& list, const Size& area, int width, int height,
                                 const Color4B& clear) {
    return renderOffscreen(list, area, width, height, clear);
}

int SdlRenderer::getOutputWidth() const {
    return impl_->outputWidth();
}

int SdlRenderer::getOutputHeight() const {
    return impl_->outputHeight();
}

Image SdlRenderer::readFrame() {
    if (!impl_->window) return impl_->read();
    // A window's back buffer is undefined after presenting: draw the last frame again.
    if (!impl_->haveLast) return Image(impl_->outputWidth(), impl_->outputHeight(), Color4B::BLACK);
    Image frame = drawOffscreen(impl_->lastList, impl_->lastSx, impl_->lastSy, impl_->lastPort,
                                impl_->outputWidth(), impl_->outputHeight(), Color4B::BLACK);
    makeOpaque(frame);
    return frame;
}

// With a surface this reads one pixel, and a point outside gives transparent. For a window each
// call draws the whole frame again, so take readFrame() once when many pixels are wanted.
Color4B SdlRenderer::readPixel(int x, int y) {
    if (impl_->surface) {
        if (x < 0 || y < 0 || x >= impl_->surface->w || y >= impl_->surface->h) {
            return Color4B::TRANSPARENT;
        }
        SDL_Rect rect{x, y, 1, 1};
        // Starts at zero, so a failed read gives black and not stray memory.
        uint8_t p[4] = {0, 0, 0, 0};
        SDL_RenderReadPixels(impl_->renderer, &rect, SDL_PIXELFORMAT_RGBA32, p, 4);
        return Color4B(p[0], p[1], p[2], impl_->opaqueFrame ? 255 : p[3]);
    }
    return readFrame().pixelAt(x, y);
}

bool SdlRenderer::saveFramePng(const std::string& path) {
    Image frame = readFrame();
    if (frame.empty() || !saveImagePng(frame, path)) {
        log("SdlRenderer: cannot save the frame to '%s'", path.c_str());
        return false;
    }
    return true;
}

// Replaces the whole impl rather than resizing the surface. Caches and the remembered frame start
// afresh, and pointers from sdlRenderer() or surface() are no longer valid afterwards. On failure
// the old renderer stays in use.
bool SdlRenderer::resizeHeadless(int width, int height) {
    if (impl_->window) {
        log("SdlRenderer: a window's renderer follows the window; not resized");
        return false;
    }
    if (width <= 0 || height <= 0) {
        log("SdlRenderer: headless size %dx%d is not usable", width, height);
        return false;
    }
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return false;
    // Carried over by hand, since makeSurfaceImpl() leaves it at its default.
    impl->opaqueFrame = impl_->opaqueFrame;
    impl_ = std::move(impl);
    return true;
}

// The pointer is lent: impl_ owns the renderer and destroys it.
SDL_Renderer* SdlRenderer::sdlRenderer() const {
    return impl_->renderer;
}

// Null for a renderer made on a window.
SDL_Surface* SdlRenderer::surface() const {
    return impl_->surface;
}

}  // namespace eng
