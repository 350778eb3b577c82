// Decoded images come out as SDL's own conversion to RGBA makes them, whichever way the decoder
// takes: straight into the image's pixels (true colour) or through a converted surface (a
// palette, a colour key).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/Image.h"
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

struct JpegSettings {
    int width = 13, height = 7;  // not whole 8 x 8 or 16 x 16 blocks
    J_COLOR_SPACE space = JCS_RGB;
    bool progressive = false;
    bool fullChroma = false;  // 4:4:4 rather than libjpeg's default 4:2:0
};

// A JPEG of a colour gradient, written by libjpeg as set.
std::vector<std::uint8_t> writeJpeg(const JpegSettings& set) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    const int channels = set.space == JCS_GRAYSCALE ? 1 : set.space == JCS_CMYK ? 4 : 3;
    info.image_width = JDIMENSION(set.width);
    info.image_height = JDIMENSION(set.height);
    info.input_components = channels;
    info.in_color_space = set.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (set.progressive) jpeg_simple_progression(&info);
    if (set.fullChroma) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(set.width) * channels);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < set.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                row[std::size_t(x) * channels + c] = JSAMPLE((x * 37 + y * 53 + c * 91) % 256);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + outSize);
    std::free(out);
    return bytes;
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

namespace {

// JPEG files are decoded by libjpeg straight into RGBA (four-channel ones by SDL_image): every
// kind the game or a player's content may hold comes out as SDL_image decodes it.
TEST(ImageDecodeTest, JpegFilesDecodeAsSdlImageDecodesThem) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"baseline 4:2:0", writeJpeg({})});
    cases.push_back({"baseline 4:4:4", writeJpeg({.fullChroma = true})});
    cases.push_back({"progressive", writeJpeg({.width = 40, .height = 33, .progressive = true})});
    cases.push_back({"grey", writeJpeg({.space = JCS_GRAYSCALE})});
    cases.push_back({"CMYK", writeJpeg({.space = JCS_CMYK})});
    std::vector<std::uint8_t> cut = writeJpeg({.width = 64, .height = 64});
    cut.resize(cut.size() * 2 / 3);
    cases.push_back({"cut short", cut});
    for (const char* background :
         {"loading/menu_bg.jpg", "data/YX_BG.jpg", "data/LBX_ground.jpg"}) {
        cases.push_back({background, bytesOf(std::string(BRISEL_CONTENT_DIR) + "/" + background)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 100u);
        std::string problem;
        std::optional<Image> image = decodeImageData(c.bytes.data(), c.bytes.size(), &problem);
        ASSERT_TRUE(image.has_value()) << problem;
        EXPECT_EQ(image->pixels, referencePixels(c.bytes));
    }
}

// A file whose header reads well but whose data libjpeg cannot take fails with libjpeg's reason,
// and the next file decodes as if nothing had happened.
TEST(ImageDecodeTest, BrokenJpegFailsWithTheDecodersReason) {
    std::vector<std::uint8_t> broken = writeJpeg({});
    // The frame header (SOF0) claims 3 components; make it claim 0.
    bool found = false;
    for (std::size_t i = 0; i + 9 < broken.size(); ++i) {
        if (broken[i] == 0xFF && broken[i + 1] == 0xC0) {
            broken[i + 9] = 0;
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    std::string problem;
    EXPECT_FALSE(decodeImageData(broken.data(), broken.size(), &problem).has_value());
    EXPECT_NE(problem.find("cannot be decoded: "), std::string::npos) << problem;
    EXPECT_GT(problem.size(), std::string("cannot be decoded: ").size()) << problem;

    const std::vector<std::uint8_t> good = writeJpeg({});
    std::optional<Image> image = decodeImageData(good.data(), good.size(), &problem);
    ASSERT_TRUE(image.has_value()) << problem;
    EXPECT_EQ(image->pixels, referencePixels(good));
}

}  // namespace
