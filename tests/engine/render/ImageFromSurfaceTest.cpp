#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/image/ImageFromSurface.h"

namespace {

// A surface of the format whose bytes are a pattern that tells every pixel and channel apart
// (and the palette, colour key or alpha the case asks for).
struct Case {
    const char* name;
    Uint32 format;
    int width;
    int height;
    bool colorKey;
};

SDL_Surface* makeSurface(const Case& c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 0, c.format);
    if (!s) return nullptr;
    if (s->format->palette) {
        std::vector<SDL_Color> colors(s->format->palette->ncolors);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            colors[i] = {Uint8(i * 7), Uint8(255 - i), Uint8(i * 13), Uint8(i % 2 ? 255 : 128)};
        }
        SDL_SetPaletteColors(s->format->palette, colors.data(), 0, int(colors.size()));
    }
    auto* bytes = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->pitch; ++x) bytes[y * s->pitch + x] = uint8_t(x * 31 + y * 17 + 5);
    }
    if (c.colorKey) SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 0x24, 0x45, 0x76));
    return s;
}

// What SDL's own conversion makes of the same surface: the pixels the game had before.
std::vector<uint8_t> convertedBySdl(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<uint8_t> out;
    if (!rgba) return out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Every format SDL_image hands back for the game's PNGs and JPEGs, and some it may: widths whose
// rows are padded (RGB24 rows of 3 and 5 pixels), a single pixel, palettes, a colour key.
TEST(ImageFromSurface, GivesThePixelsOfSdlsOwnConversion) {
    const Case cases[] = {
        {"RGBA32", SDL_PIXELFORMAT_RGBA32, 7, 5, false},
        {"RGB24", SDL_PIXELFORMAT_RGB24, 5, 4, false},
        {"RGB24, three wide", SDL_PIXELFORMAT_RGB24, 3, 3, false},
        {"RGB24, one pixel", SDL_PIXELFORMAT_RGB24, 1, 1, false},
        {"RGB24 with a colour key", SDL_PIXELFORMAT_RGB24, 6, 3, true},
        {"RGBA32 with a colour key", SDL_PIXELFORMAT_RGBA32, 4, 4, true},
        {"BGR24", SDL_PIXELFORMAT_BGR24, 5, 2, false},
        {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, 4, 3, false},
        {"BGRA32", SDL_PIXELFORMAT_BGRA32, 3, 2, false},
        {"RGB565", SDL_PIXELFORMAT_RGB565, 5, 3, false},
        {"INDEX8", SDL_PIXELFORMAT_INDEX8, 9, 4, false},
        {"INDEX8 with a colour key", SDL_PIXELFORMAT_INDEX8, 9, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* surface = makeSurface(c);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        const std::vector<uint8_t> expected = convertedBySdl(surface);
        ASSERT_EQ(expected.size(), std::size_t(c.width) * c.height * 4);
        std::optional<eng::Image> image = eng::imageFromSurface(surface);  // frees the surface
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixels, expected);
    }
}

TEST(ImageFromSurface, NoSurfaceOrAnEmptyOneGivesNoImage) {
    EXPECT_FALSE(eng::imageFromSurface(nullptr).has_value());
    SDL_Surface* empty = SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 0, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(empty, nullptr) << SDL_GetError();
    EXPECT_FALSE(eng::imageFromSurface(empty).has_value());
}

}  // namespace
