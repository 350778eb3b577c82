#include "engine/image/ImageFromSurface.h"

#include <SDL.h>

#include <cstring>

namespace eng {

namespace {

// Copies rows of w pixels in SDL_PIXELFORMAT_RGBA32 or RGB24 (bytes R, G, B[, A] in memory) into
// the image, dropping the row padding.
void copyRows(const SDL_Surface& surface, Image& image, bool rgb) {
    const std::size_t w = std::size_t(image.width);
    const auto* source = static_cast<const uint8_t*>(surface.pixels);
    uint8_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y, source += surface.pitch, out += w * 4) {
        if (!rgb) {
            std::memcpy(out, source, w * 4);
            continue;
        }
        // Four bytes read for each pixel of three (R, G, B and the next pixel's R), the fourth
        // made opaque: one load and one store a pixel. The last pixel of a row is read by bytes,
        // since its fourth may lie past the surface's memory.
        const uint8_t* in = source;
        for (std::size_t x = 0; x + 1 < w; ++x, in += 3) {
            uint32_t pixel;
            std::memcpy(&pixel, in, 4);
            if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                pixel |= 0xFF000000u;
            } else {
                pixel |= 0x000000FFu;
            }
            std::memcpy(out + x * 4, &pixel, 4);
        }
        uint8_t* last = out + (w - 1) * 4;
        last[0] = in[0];
        last[1] = in[1];
        last[2] = in[2];
        last[3] = 255;
    }
}

std::optional<Image> copyOf(SDL_Surface* surface, bool rgb) {
    Image image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.resize(std::size_t(image.width) * image.height * 4);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return std::nullopt;
    copyRows(*surface, image, rgb);
    if (locked) SDL_UnlockSurface(surface);
    return image;
}

}  // namespace

std::optional<Image> imageFromSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    std::optional<Image> image;
    if (surface->w > 0 && surface->h > 0) {
        const Uint32 format = surface->format->format;
        // A colour key stands for transparency SDL's conversion would make; leave it to SDL.
        const bool plain = !SDL_HasColorKey(surface);
        if (plain && format == SDL_PIXELFORMAT_RGBA32) {
            image = copyOf(surface, false);
        } else if (plain && format == SDL_PIXELFORMAT_RGB24) {
            image = copyOf(surface, true);
        } else if (SDL_Surface* rgba =
                       SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
            image = copyOf(rgba, false);
            SDL_FreeSurface(rgba);
        }
    }
    SDL_FreeSurface(surface);
    return image;
}

}  // namespace eng
