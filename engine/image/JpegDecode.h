#pragma once
// JPEG files decoded by libjpeg straight into the engine's RGBA pixels: each row is written once,
// in its final place, with no decoded RGB picture beside the RGBA one (for a 960 × 1600
// background that is 4.6 MB less at the moment it loads, and one copying pass less). The pixels
// are those SDL_image gives for the same file, converted to RGBA.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/image/Image.h"

namespace eng {

enum class JpegOutcome {
    Decoded,
    // Not a JPEG file, or a four-channel (CMYK, YCCK) one: left to SDL_image, which knows
    // those conventions.
    NotHandled,
    Failed,
};

struct JpegResult {
    JpegOutcome outcome = JpegOutcome::Failed;
    Image image;          // when Decoded
    std::string problem;  // when Failed: libjpeg's own words
};

// Bytes that do not start as a JPEG does (FF D8) are not handled. A file cut short decodes as
// libjpeg makes of it (the missing rows grey), as SDL_image does; warnings are not printed.
JpegResult decodeJpeg(const uint8_t* data, std::size_t size);

}  // namespace eng
