// Decoded images come out as SDL's own conversion to RGBA makes them, whichever way the decoder
// takes: straight into the image's pixels (true colour) or through a converted surface (a
// palette, a colour key).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/TempImages.h"

using namespace eng;
using enginetest::TempImages;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What SDL_image and SDL_ConvertSurfaceFormat make of the file, row by row.
std::vector<std::uint8_t> referencePixels(const std::vector<std::uint8_t>& bytes) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        pixels.insert(pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

// A 7 x 5 surface of the format with a different colour in every pixel.
SDL_Surface* patterned(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, SDL_BITSPERPIXEL(format), format);
    if (!s) return nullptr;
    if (s->format->palette) {
        SDL_Color colours[16];
        for (int i = 0; i < 16; ++i) {
            colours[i] = SDL_Color{Uint8(i * 16), Uint8(255 - i * 9), Uint8(i * 5), 255};
        }
        SDL_SetPaletteColors(s->format->palette, colours, 0, 16);
    }
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            SDL_Rect p{x, y, 1, 1};
            const int i = (x + 3 * y) % 16;
            SDL_FillRect(s, &p,
                         SDL_MapRGBA(s->format, Uint8(i * 16), Uint8(255 - i * 9), Uint8(i * 5),
                                     Uint8(40 + i * 13)));
        }
    }
    return s;
}

TEST(ImageDecodeTest, EveryKindOfFileDecodesAsSdlConvertsIt) {
    TempImages files;
    struct Case {
        const char* name;
        Uint32 format;  // of the surface saved
    };
    const Case bmps[] = {
        {"true colour.bmp", SDL_PIXELFORMAT_RGB24},
        {"with alpha.bmp", SDL_PIXELFORMAT_ARGB8888},
        {"palette.bmp", SDL_PIXELFORMAT_INDEX8},
    };
    std::vector<std::string> paths;
    for (const Case& c : bmps) {
        SDL_Surface* s = patterned(c.format);
        ASSERT_NE(s, nullptr) << c.name << ": " << SDL_GetError();
        std::string path = files.path(c.name);
        ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << c.name << ": " << SDL_GetError();
        SDL_FreeSurface(s);
        paths.push_back(path);
    }
    Image picture =
        TempImages::halves(9, 6, 4, Color4B(200, 30, 60, 255), Color4B(10, 90, 250, 128));
    paths.push_back(files.png("rgba.png", picture));
    std::string jpeg = files.path("photo.jpg");
    ASSERT_TRUE(saveImageJpeg(picture, jpeg));
    paths.push_back(jpeg);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t> bytes = bytesOf(path);
        std::string problem;
        std::optional<Image> image = decodeImageData(bytes.data(), bytes.size(), &problem);
        ASSERT_TRUE(image.has_value()) << problem;
        EXPECT_EQ(image->pixels, referencePixels(bytes));
    }
}

}  // namespace
