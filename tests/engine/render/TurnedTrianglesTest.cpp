// Turned quads written straight into the surface come out as SDL's own software renderer draws
// their triangles, byte for byte: over turns (quarter turns drawn as a fan round the centre, as
// the renderer hands them to SDL), sizes, mirrors, parts of an atlas, tints and opacities, every
// blend mode and every width of the blends, also where the output cuts them. And a translucent
// fill comes out as SDL blends a copy of a tile of its colour.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/pixels/SoftBlend.h"
#include "engine/render/BlendPatterns.h"

using namespace eng;

namespace {

constexpr int kW = 96, kH = 80;

std::vector<uint8_t> pixelsOf(SDL_Surface* s) {
    auto* p = static_cast<uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + s->pitch * s->h);
}

// A quad's corners as the renderer hands them to SDL: positions in output pixels and texture
// coordinates, with the centre after them for a fan.
struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

Geometry turnedQuad(float cx, float cy, float degrees, float scale, bool mirrored,
                    const SDL_Rect& part, const Image& image, Color4B color) {
    const float c = std::cos(degrees * 3.14159265f / 180) * scale;
    const float s = std::sin(degrees * 3.14159265f / 180) * scale;
    const float w = float(part.w), h = float(part.h);
    const float local[8] = {-w / 2, -h / 2, w / 2, -h / 2, w / 2, h / 2, -w / 2, h / 2};
    float u0 = float(part.x) / float(image.width), u1 = float(part.x + part.w) / float(image.width);
    const float v0 = float(part.y) / float(image.height);
    const float v1 = float(part.y + part.h) / float(image.height);
    if (mirrored) std::swap(u0, u1);
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const SDL_Color col{color.r, color.g, color.b, color.a};
    Geometry g;
    for (int i = 0; i < 4; ++i) {
        const float x = local[2 * i], y = local[2 * i + 1];
        g.vertices.push_back({{cx + c * x - s * y, cy - (s * x + c * y)}, col, uv[i]});
    }
    bool lined = false;
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& a = g.vertices[std::size_t(i)].position;
        const SDL_FPoint& b = g.vertices[std::size_t((i + 1) % 4)].position;
        lined = lined || a.x == b.x || a.y == b.y;
    }
    if (lined) {  // SDL would take two triangles for an upright copy
        const SDL_FPoint& a = g.vertices[0].position;
        const SDL_FPoint& b = g.vertices[2].position;
        g.vertices.push_back(
            {{(a.x + b.x) / 2, (a.y + b.y) / 2}, col, {(u0 + u1) / 2, (v0 + v1) / 2}});
        g.indices = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    } else {
        g.indices = {0, 1, 2, 0, 2, 3};
    }
    return g;
}

std::vector<uint8_t> drawnBySdl(const Image& image, const Geometry& g, SDL_BlendMode mode) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    enginetest::paintBackground(surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_RenderGeometry(renderer, texture, g.vertices.data(), int(g.vertices.size()),
                       g.indices.data(), int(g.indices.size()));
    SDL_RenderFlush(renderer);
    std::vector<uint8_t> out = pixelsOf(surface);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return out;
}

std::vector<uint8_t> drawnHere(const Image& image, const Geometry& g, SoftBlend::Mode mode,
                               SoftBlend::Lanes lanes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    enginetest::paintBackground(surface);
    std::vector<SoftBlend::Corner> corners;
    for (const SDL_Vertex& v : g.vertices) {
        // The texel coordinates as SDL works them out from the texture coordinates.
        corners.push_back({v.position.x, v.position.y, v.tex_coord.x * float(image.width),
                           v.tex_coord.y * float(image.height)});
    }
    const SDL_Color& c = g.vertices[0].color;
    SoftBlend blend;
    blend.useLanes(lanes);
    blend.triangles(image, corners.data(), corners.size(), g.indices.data(), g.indices.size(),
                    Color4B(c.r, c.g, c.b, c.a), mode,
                    PixelTarget{static_cast<uint8_t*>(surface->pixels), kW, kH, surface->pitch});
    std::vector<uint8_t> out = pixelsOf(surface);
    SDL_FreeSurface(surface);
    return out;
}

TEST(TurnedTrianglesTest, TurnedQuadsAreSdlsTrianglesByteForByte) {
    const Image image = enginetest::everyTexelDifferent(37, 29);
    struct Mode {
        SDL_BlendMode sdl;
        SoftBlend::Mode ours;
    };
    const Mode modes[] = {{SDL_BLENDMODE_BLEND, SoftBlend::Mode::Blend},
                          {SDL_BLENDMODE_ADD, SoftBlend::Mode::Add},
                          {SDL_BLENDMODE_NONE, SoftBlend::Mode::Replace}};
    const float turns[] = {17, 45, 90, 133.7f, 180, 200, 271, 333};
    const float scales[] = {0.45f, 1, 1.7f, 3.1f};
    const Color4B colors[] = {Color4B(255, 255, 255, 255), Color4B(255, 140, 60, 200),
                              Color4B(255, 255, 255, 3), Color4B(90, 255, 200, 90)};
    // The whole image, and parts of it as an atlas holds them (the largest texel coordinates
    // then lie inside the image).
    const SDL_Rect parts[] = {{0, 0, 37, 29}, {5, 3, 14, 10}, {20, 11, 9, 17}};
    // Centres at whole and fractional pixels, one reaching past the output's corner.
    const SDL_FPoint centres[] = {{40, 36}, {51.3f, 30.6f}, {4.5f, 77.2f}};
    SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    enginetest::paintBackground(under);
    const std::vector<uint8_t> background = pixelsOf(under);
    SDL_FreeSurface(under);
    int cases = 0, drawn = 0;
    for (SoftBlend::Lanes lanes : SoftBlend::lanesHere()) {
        for (const Mode& mode : modes) {
            for (float degrees : turns) {
                for (float scale : scales) {
                    const int k = cases++;
                    const Color4B color = colors[k % 4];
                    const SDL_Rect& part = parts[k % 3];
                    const SDL_FPoint& at = centres[(k / 3) % 3];
                    const bool mirrored = k % 5 == 1;
                    SCOPED_TRACE(testing::Message()
                                 << "lanes " << int(lanes) << ", mode " << int(mode.ours) << ", "
                                 << degrees << " degrees, scale " << scale << ", part " << part.x
                                 << "," << part.y << ", centre " << at.x << "," << at.y
                                 << (mirrored ? ", mirrored" : ""));
                    const Geometry g =
                        turnedQuad(at.x, at.y, degrees, scale, mirrored, part, image, color);
                    const std::vector<uint8_t> want = drawnBySdl(image, g, mode.sdl);
                    const std::vector<uint8_t> got = drawnHere(image, g, mode.ours, lanes);
                    int differing = 0;
                    for (std::size_t i = 0; i < want.size(); i += 4) {
                        differing += std::memcmp(&want[i], &got[i], 4) != 0;
                    }
                    EXPECT_EQ(differing, 0);
                    drawn += want != background;
                }
            }
        }
    }
    EXPECT_GE(drawn, cases * 9 / 10) << "most cases draw something to compare";
}

// A fade's translucent fill over the scene: as SDL blends an unmodulated tile of its colour at
// its own size, at every background level, also cut by the output's edges.
TEST(TurnedTrianglesTest, FillsAreSdlsBlendedTiles) {
    const Color4B colors[] = {Color4B(0, 0, 0, 1),        Color4B(0, 0, 0, 128),
                              Color4B(0, 0, 0, 254),      Color4B(255, 255, 255, 77),
                              Color4B(30, 200, 120, 201), Color4B(9, 8, 7, 255)};
    const SDL_Rect rects[] = {{0, 0, kW, kH}, {-10, 7, 50, 90}, {60, -3, 64, 64}};
    for (const Color4B& color : colors) {
        for (const SDL_Rect& r : rects) {
            SCOPED_TRACE(testing::Message()
                         << "alpha " << int(color.a) << ", rectangle at " << r.x << "," << r.y);
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            enginetest::paintBackground(surface);
            const std::vector<uint8_t> background = pixelsOf(surface);
            Image tile(r.w, r.h, color);
            SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                     SDL_TEXTUREACCESS_STATIC, r.w, r.h);
            SDL_UpdateTexture(texture, nullptr, tile.pixels.data(), r.w * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, texture, nullptr, &r);
            SDL_RenderFlush(renderer);
            const std::vector<uint8_t> want = pixelsOf(surface);
            SDL_DestroyTexture(texture);
            SDL_DestroyRenderer(renderer);
            EXPECT_NE(want, background);
            for (SoftBlend::Lanes lanes : SoftBlend::lanesHere()) {
                enginetest::paintBackground(surface);
                SoftBlend blend;
                blend.useLanes(lanes);
                const bool drawn = blend.fill(
                    PixelRect{r.x, r.y, r.w, r.h}, color,
                    PixelTarget{static_cast<uint8_t*>(surface->pixels), kW, kH, surface->pitch});
                if (!drawn) {
                    EXPECT_EQ(pixelsOf(surface), background) << "declined, yet drew";
                    continue;
                }
                EXPECT_EQ(pixelsOf(surface), want) << "lanes " << int(lanes);
            }
            SDL_FreeSurface(surface);
        }
    }
}

}  // namespace
