// Image decoding: any bytes as an image file, as the texture cache decodes a content file (the
// size claimed by the header checked first, JPEG by libjpeg straight into RGBA, the rest by
// SDL_image).

#include <cstdlib>

#include "engine/image/Image.h"
#include "engine/image/ImageHeader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    std::optional<eng::Image> image = eng::decodeImageData(data, size, &problem);
    if (image) {
        // A decoded image holds exactly its pixels, and no more than the header check allows.
        if (image->empty() || int64_t(image->width) * image->height > eng::kMaxImagePixels ||
            image->pixels.size() != std::size_t(image->width) * image->height * 4) {
            std::abort();
        }
    } else if (problem.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
