/*
 * Turns image files or bytes into Image pixels, and writes Images out as PNG or JPEG. Decoding
 * narrows step by step: the file is read whole, the size its header claims is checked, libjpeg is
 * tried, and SDL2_image takes what libjpeg leaves. Saving goes the other way: the pixel buffer is
 * checked against the size, lent to an SDL surface without a copy, and encoded to a file or a byte
 * vector.
 */
#include "engine/image/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/image/ImageFromSurface.h"
#include "engine/image/ImageHeader.h"
#include "engine/image/JpegDecode.h"

namespace eng {

// A negative side becomes 0, which leaves pixels without a byte and makes empty() true.
Image::Image(int w, int h, const Color4B& fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B::TRANSPARENT;
    // Rows follow each other without padding: in an image 10 wide, pixel (3, 2) starts at byte (2
    // * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Writes outside the image are dropped, so a caller may draw across an edge without clipping
// first.
void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {

// Decoding and saving may start on several threads at once; call_once lets one of them set up
// SDL2_image while the others wait for it to finish.
void initImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// A surface that borrows the image's pixels.
SDL_Surface* wrap(const Image& image) {
    // The surface does not own the pixels: the image must outlive it, and freeing it leaves them
    // alone. SDL asks for a mutable pointer, hence the cast; the savers only read through it.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                              image.width, image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

std::optional<Image> decodeImageFile(const std::string& path, std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (problem) *problem = "cannot be read";
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An empty file gives no bytes and is refused by decodeImageData.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return decodeImageData(bytes.data(), bytes.size(), problem);
}

std::optional<Image> decodeImageData(const void* data, std::size_t size, std::string* problem) {
    auto fail = [problem](std::string why) -> std::optional<Image> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    // SDL_RWFromConstMem takes the length as an int, so a longer buffer could not be passed on
    // below.
    if (!data || size == 0 || size > std::size_t(INT32_MAX)) return fail("empty or too long");
    std::optional<ImageSize> claimed = readImageSize(static_cast<const uint8_t*>(data), size);
    if (!claimed) return fail("not a PNG, JPEG or BMP image with a readable size");
    if (std::string why = imageSizeProblem(*claimed); !why.empty()) return fail(why);
    // NotHandled falls through to SDL2_image: that is every PNG and BMP, and JPEGs with neither
    // one nor three channels. A JPEG on which libjpeg failed is not tried a second time.
    JpegResult jpeg = decodeJpeg(static_cast<const uint8_t*>(data), size);
    if (jpeg.outcome == JpegOutcome::Decoded) return std::move(jpeg.image);
    if (jpeg.outcome == JpegOutcome::Failed) return fail("cannot be decoded: " + jpeg.problem);
    initImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail(SDL_GetError());
    // The 1 has IMG_Load_RW close rw even when loading fails. imageFromSurface accepts the null of
    // a failed load and frees the surface otherwise, so nothing is left to release here.
    std::optional<Image> image = imageFromSurface(IMG_Load_RW(rw, 1));
    if (!image) return fail(std::string("cannot be decoded: ") + IMG_GetError());
    return image;
}

bool saveImagePng(const Image& image, const std::string& path) {
    // Width, height and pixels are public and can be changed apart; with too short a buffer SDL
    // would read past its end.
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return false;
    }
    initImageLibrary();
    SDL_Surface* surface = wrap(image);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

namespace {

// An SDL stream that appends what is written to a byte vector.
size_t appendToBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    // encodeImagePng put the address of its output vector here.
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    // SDL counts objects, not bytes; returning the full count reports that everything was written.
    return count;
}

Sint64 noSize(SDL_RWops*) {
    return -1;
}

Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}

size_t noRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Frees the stream alone; the vector belongs to the caller of encodeImagePng.
int closeBytes(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool encodeImagePng(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return false;
    }
    initImageLibrary();
    SDL_Surface* surface = wrap(image);
    if (!surface) return false;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        // SDL_AllocRW leaves every callback unset.
        rw->size = noSize;
        rw->seek = noSeek;
        rw->read = noRead;
        rw->write = appendToBytes;
        rw->close = closeBytes;
        rw->hidden.unknown.data1 = &out;
        // The 1 hands rw over to be closed, which runs closeBytes, so it is not freed again here.
        ok = IMG_SavePNG_RW(surface, rw, 1) == 0 && !out.empty();
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool saveImageJpeg(const Image& image, const std::string& path, int quality) {
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * image.height * 4) {
        return false;
    }
    initImageLibrary();
    // Straight alpha over black, so transparent parts come out black, not their hidden colour.
    Image flat(image.width, image.height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        unsigned a = image.pixels[i + 3];
        // Adding 127 before the division rounds to the nearest value: 201 at alpha 128 gives
        // 25728, which would be cut to 100, but 25855 / 255 gives 101.
        for (int k = 0; k < 3; ++k)
            flat.pixels[i + k] = uint8_t((image.pixels[i + k] * a + 127) / 255);
        flat.pixels[i + 3] = 255;
    }
    SDL_Surface* surface = wrap(flat);
    if (!surface) return false;
    if (quality < 0) quality = 0;
    if (quality > 100) quality = 100;
    bool ok = IMG_SaveJPG(surface, path.c_str(), quality) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
