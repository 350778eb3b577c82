#pragma once
// A decoded SDL surface into the engine's RGBA pixels, in one pass where the surface already
// holds bytes in RGBA order or plain RGB (SDL_image's usual PNG and JPEG results): no converted
// surface is made and copied again. Any other surface (palettes, colour keys, other channel
// orders) goes through SDL's own conversion, so the pixels are those SDL would give.

#include <optional>

#include "engine/image/Image.h"

struct SDL_Surface;

namespace eng {

// Takes the surface and frees it, whatever the outcome; nullopt for a null or empty surface, or
// one SDL cannot convert.
std::optional<Image> imageFromSurface(SDL_Surface* surface);

}  // namespace eng
