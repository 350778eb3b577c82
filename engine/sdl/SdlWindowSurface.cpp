// A window drawn in software through our own surface: every frame is drawn as a headless one is
// (our own blending, the still part kept from frame to frame, tinted and turned copies), then
// converted once onto the window's surface. SDL's software renderer drawing into the window's
// surface itself could do none of that there, its pixels being the window's format (RGB888
// under X11) instead of our RGBA: a busy frame cost 7 to 10 times its headless self, where the
// one conversion costs about a fifth of an idle frame (docs/performance.md).
#include "engine/sdl/SdlRendererImpl.h"

namespace eng {

bool SdlRenderer::Impl::windowSurfaceSize(int& w, int& h) const {
    w = h = 0;
    if (!window) return false;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return w > 0 && h > 0;
}

bool SdlRenderer::Impl::showOnWindow() {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) {
        log("SdlRenderer: the window has no surface to show: %s", SDL_GetError());
        return false;
    }
    const int w = std::min(shown->w, surface->w), h = std::min(shown->h, surface->h);
    if (SDL_MUSTLOCK(shown) && SDL_LockSurface(shown) != 0) return false;
    const int converted =
        SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                          shown->format->format, shown->pixels, shown->pitch);
    if (SDL_MUSTLOCK(shown)) SDL_UnlockSurface(shown);
    if (converted != 0) {
        log("SdlRenderer: cannot convert the frame for the window: %s", SDL_GetError());
        return false;
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

Image SdlRenderer::Impl::readWindow() const {
    SDL_Surface* shown = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!shown) return Image();
    Image image(shown->w, shown->h);
    if (SDL_MUSTLOCK(shown) && SDL_LockSurface(shown) != 0) return Image();
    const int converted =
        SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_RGBA32, image.pixels.data(), shown->w * 4);
    if (SDL_MUSTLOCK(shown)) SDL_UnlockSurface(shown);
    if (converted != 0) {
        log("SdlRenderer: cannot read the window's surface: %s", SDL_GetError());
        return Image();
    }
    makeOpaque(image);
    return image;
}

}  // namespace eng
