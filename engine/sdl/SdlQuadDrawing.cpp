// A draw list turned into SDL calls, and into direct pixel writes on our own surface where SDL's
// software renderer would be slow: upright copies, shared turned images, fills, blends.
#include "engine/sdl/SdlRendererImpl.h"

namespace eng {

void SdlRenderer::Impl::flush(SDL_Texture* texture, SDL_BlendMode mode) {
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

bool SdlRenderer::Impl::mayLookLikeARectangle(const SDL_Vertex* v) {
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& a = v[i].position;
        const SDL_FPoint& b = v[(i + 1) % 4].position;
        if (a.x == b.x || a.y == b.y) return true;
    }
    return false;
}

void SdlRenderer::Impl::draw(const DrawList& list, float sx, float sy, const SDL_Rect& into) {
    beginDrawing(into);
    drawRange(list.quads().data(), list.quads().data() + list.size(), sx, sy);
    endDrawing();
}

void SdlRenderer::Impl::beginDrawing(const SDL_Rect& into) {
    port = into;
    SDL_RenderSetViewport(renderer, &port);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::Impl::endDrawing() {
    if (scaled) scaled->endFrame();
    if (turned) turned->endFrame();
    frameScaled.endFrame();
    tinted.endFrame();
    // Reading pixels back goes by the viewport too: the whole output again.
    SDL_RenderSetViewport(renderer, nullptr);
}

void SdlRenderer::Impl::keepScaledCopies(const DrawQuad* first, const DrawQuad* last, float sx,
                                         float sy) {
    if (!scaled || !software) return;
    const float height = float(port.h);
    for (const DrawQuad* q = first; q != last; ++q) {
        if (q->color.a == 0 || !q->texture) continue;
        if (q->color != Color4B(255, 255, 255, 255)) continue;
        auto blit = uprightBlitFor(*q, sx, sy, height);
        if (!blit || blit->target.w <= 0 || blit->target.h <= 0) continue;
        if (blit->source.w == blit->target.w && blit->source.h == blit->target.h) continue;
        backingFor(q->texture);  // its scaled copies go when it does
        scaled->drawnAsCopy(q->texture, blit->source, blit->target.w, blit->target.h,
                            !scalesDirectly(q->texture, blendModeFor(*q), blit->source));
    }
}

void SdlRenderer::Impl::countTurned(const DrawQuad* first, const DrawQuad* last, float sx,
                                    float sy) {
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

void SdlRenderer::Impl::countScaled(const DrawQuad* first, const DrawQuad* last, float sx,
                                    float sy) {
    if (!software || !directlyDrawable()) return;
    const float height = float(port.h);
    for (const DrawQuad* q = first; q != last; ++q) {
        if (!q->texture || q->color.a == 0) continue;
        auto blit = uprightBlitFor(*q, sx, sy, height);
        if (!blit || blit->target.w <= 0 || blit->target.h <= 0) continue;
        if (blit->source.w == blit->target.w && blit->source.h == blit->target.h) continue;
        frameScaled.expect(q->texture, blit->source, blit->target.w, blit->target.h);
    }
}

bool SdlRenderer::Impl::directlyDrawable() const {
    return surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(surface);
}

bool SdlRenderer::Impl::blendsDirectly(SDL_BlendMode mode) {
    return mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_ADD;
}

bool SdlRenderer::Impl::turnedDirectly(const DrawQuad& q, SDL_BlendMode mode, float sx, float sy,
                                       float height) {
    const AffineTransform& t = q.transform;
    if (!software || !directlyDrawable() || !blendsDirectly(mode) || (t.b == 0 && t.c == 0)) {
        return false;
    }
    SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
    if (!SDL_IntersectRect(&port, &whole, &clip)) return false;
    // Corners are counted from the port's corner, the output from the clip's: they must agree.
    if (clip.x != port.x || clip.y != port.y) return false;
    // The corners and texel coordinates the triangle path would hand SDL (which multiplies the
    // texture coordinates by the texture's size itself), with the centre for a fan.
    const float tw = float(q.texture->getWidth()), th = float(q.texture->getHeight());
    float u0 = q.textureRect.getMinX() / tw, u1 = q.textureRect.getMaxX() / tw;
    float v0 = q.textureRect.getMinY() / th, v1 = q.textureRect.getMaxY() / th;
    if (q.flipX) std::swap(u0, u1);
    if (q.flipY) std::swap(v0, v1);
    const Vec2 local[5] = {Vec2(0, 0), Vec2(q.size.width, 0), Vec2(q.size.width, q.size.height),
                           Vec2(0, q.size.height), Vec2(q.size.width / 2, q.size.height / 2)};
    const float uv[10] = {u0, v1, u1, v1, u1, v0, u0, v0, (u0 + u1) / 2, (v0 + v1) / 2};
    SoftBlend::Corner corners[5];
    for (int i = 0; i < 5; ++i) {
        const Vec2 p = t.apply(local[i]);
        corners[i] = {p.x * sx, height - p.y * sy, uv[2 * i] * tw, uv[2 * i + 1] * th};
    }
    // As drawRange hands SDL a pair its software renderer could take for an upright rectangle:
    // a fan round the centre.
    bool lined = false;
    for (int i = 0; i < 4; ++i) {
        const SoftBlend::Corner &a = corners[i], &b = corners[(i + 1) % 4];
        lined = lined || a.x == b.x || a.y == b.y;
    }
    static const int kTwo[6] = {0, 1, 2, 0, 2, 3};
    static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderFlush(renderer);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h, surface->pitch};
    const SoftBlend::Mode how = mode == SDL_BLENDMODE_NONE  ? SoftBlend::Mode::Replace
                                : mode == SDL_BLENDMODE_ADD ? SoftBlend::Mode::Add
                                                            : SoftBlend::Mode::Blend;
    soft.triangles(q.texture->getImage(), corners, lined ? 5 : 4, lined ? kFan : kTwo,
                   lined ? 12 : 6, q.color, how, out);
    return true;
}

void SdlRenderer::Impl::blendDirectly(const Image& image, const PixelRect& target,
                                      const Color4B& color) {
    SDL_RenderFlush(renderer);
    SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
    if (!SDL_IntersectRect(&port, &whole, &clip)) return;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h, surface->pitch};
    soft.copy(image, PixelRect{0, 0, image.width, image.height}, target, color, true, out);
}

void SdlRenderer::Impl::drawRange(const DrawQuad* first, const DrawQuad* last, float sx, float sy) {
    const float height = float(port.h);
    countTurned(first, last, sx, sy);
    countScaled(first, last, sx, sy);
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
            mode = blendModeFor(q);
            if (software) {
                if (auto blit = uprightBlitFor(q, sx, sy, height)) {
                    flush(batchTexture, batchMode);
                    batchTexture = nullptr;
                    batchSource = nullptr;
                    copy(q.texture, mode, q.color, *blit);
                    continue;
                }
            }
            const std::size_t at = std::size_t(quad - first);
            if (turnedKeyed[at] && turned->shared(turnedKeys[at])) {
                if (const TurnedCopies::Turned* image = turned->find(turnedKeys[at], soft)) {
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
            if (turnedDirectly(q, mode, sx, sy, height)) {
                flush(batchTexture, batchMode);
                batchTexture = nullptr;
                batchSource = nullptr;
                continue;
            }
            if (q.texture != batchSource) {
                texture = textureFor(q.texture);
                if (!texture) continue;
            } else {
                texture = batchTexture;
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

std::optional<PixelRect> SdlRenderer::Impl::wholePixelRect(const DrawQuad& q, float sx, float sy,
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

void SdlRenderer::Impl::blendedFill(const PixelRect& r, const Color4B& color, SDL_BlendMode mode) {
    if (r.w <= 0 || r.h <= 0) return;
    if (mode == SDL_BLENDMODE_BLEND && directlyDrawable()) {
        // Written into our surface with the arithmetic of SDL's blitter for the tiles below.
        SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
        if (!SDL_IntersectRect(&port, &whole, &clip)) return;
        if (clip.x == port.x && clip.y == port.y) {
            SDL_RenderFlush(renderer);  // what SDL still holds must land first
            auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
            const PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h,
                                  surface->pitch};
            if (soft.fill(r, color, out)) return;
        }
    }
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

void SdlRenderer::Impl::copy(Texture* source, SDL_BlendMode mode, const Color4B& color,
                             const UprightBlit& blit) {
    if (blit.target.w <= 0 || blit.target.h <= 0) return;
    backingFor(source);  // its scaled copies go when it does
    const bool modulated = color != Color4B(255, 255, 255, 255);
    bool resized = blit.source.w != blit.target.w || blit.source.h != blit.target.h;
    SDL_Rect from{blit.source.x, blit.source.y, blit.source.w, blit.source.h};
    SDL_Texture* texture = nullptr;
    if (scaled && resized && !modulated &&
        scalesDirectly(source, mode, blit.source)) {  // as drawn from a copy, without one
        if (scaled->drawnAsCopy(source, blit.source, blit.target.w, blit.target.h, false) &&
            copyDirectly(source, mode, color, blit, SdlBlitter::Unscaled)) {
            return;
        }
    } else if (scaled && resized && !modulated) {
        if (SDL_Texture* copy = scaled->find(source, blit.source, blit.target.w, blit.target.h)) {
            texture = copy;
            from = SDL_Rect{0, 0, blit.target.w, blit.target.h};
            resized = false;
        }
    }
    if ((modulated || resized) && copyDirectly(source, mode, color, blit)) return;
    if (!texture) {
        if (!modulated && !resized && blitDirectly(source, mode, blit)) return;
        texture = textureFor(source);
        if (!texture) return;
    }
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const SDL_Rect target{blit.target.x, blit.target.y, blit.target.w, blit.target.h};
    SDL_RenderCopy(renderer, texture, &from, &target);
}

bool SdlRenderer::Impl::scalesDirectly(Texture* source, SDL_BlendMode mode,
                                       const PixelRect& from) const {
    // SDL cuts a source reaching past the image before scaling it: such a copy is left to SDL.
    return directlyDrawable() && source && from.x >= 0 && from.y >= 0 &&
           from.x + from.w <= source->getWidth() && from.y + from.h <= source->getHeight() &&
           blendsDirectly(mode);
}

bool SdlRenderer::Impl::copyDirectly(Texture* source, SDL_BlendMode mode, const Color4B& color,
                                     const UprightBlit& blit, SdlBlitter blitter) {
    if (!directlyDrawable() || !blendsDirectly(mode)) return false;
    SDL_RenderFlush(renderer);  // what SDL still holds must land first
    // The blit's target is in the port's pixels, and is cut at the port's edges.
    SDL_Rect whole{0, 0, surface->w, surface->h}, clip;
    if (!SDL_IntersectRect(&port, &whole, &clip)) return true;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    PixelTarget out{pixels + clip.y * surface->pitch + clip.x * 4, clip.w, clip.h, surface->pitch};
    const bool blend = mode != SDL_BLENDMODE_NONE, additive = mode == SDL_BLENDMODE_ADD;
    if (mode == SDL_BLENDMODE_BLEND && blitter == SdlBlitter::Generic &&
        color != Color4B(255, 255, 255, 255)) {
        if (const Image* image =
                tinted.find(source, blit.source, blit.target.w, blit.target.h, color, soft)) {
            soft.blendPremultiplied(*image, blit.target.x, blit.target.y, out);
            return true;
        }
    }
    if (blit.source.w != blit.target.w || blit.source.h != blit.target.h) {
        if (const Image* image =
                frameScaled.find(source, blit.source, blit.target.w, blit.target.h, soft)) {
            soft.copy(*image, PixelRect{0, 0, blit.target.w, blit.target.h}, blit.target, color,
                      blend, out, additive, blitter);
            return true;
        }
    }
    soft.copy(source->getImage(), blit.source, blit.target, color, blend, out, additive, blitter);
    return true;
}

bool SdlRenderer::Impl::blitDirectly(Texture* source, SDL_BlendMode mode, const UprightBlit& blit) {
    if (!directlyDrawable()) return false;
    // SDL cuts a source reaching past the image without moving the target (a scaled copy
    // then): left to SDL.
    const PixelRect& s = blit.source;
    if (s.x < 0 || s.y < 0 || s.x + s.w > source->getWidth() || s.y + s.h > source->getHeight()) {
        return false;
    }
    SDL_Surface* from = pixelsFor(source);
    if (!from) return false;
    SDL_RenderFlush(renderer);  // what SDL still holds must land first
    SDL_SetSurfaceBlendMode(from, mode);
    SDL_SetSurfaceColorMod(from, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(from, 255);
    // As the software renderer does: cut at the port, the target moved by the port's corner.
    SDL_Rect clipWas;
    SDL_GetClipRect(surface, &clipWas);
    SDL_SetClipRect(surface, &port);
    SDL_Rect part{s.x, s.y, s.w, s.h};
    SDL_Rect to{blit.target.x + port.x, blit.target.y + port.y, blit.target.w, blit.target.h};
    SDL_BlitSurface(from, &part, surface, &to);
    SDL_SetClipRect(surface, &clipWas);
    return true;
}

}  // namespace eng
