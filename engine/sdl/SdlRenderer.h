#pragma once
// The SDL backend: SDL_RenderGeometry into a window's accelerated renderer, or into an
// SDL_Surface of our own through SDL's software renderer and our own blending: headless, or in a
// software window, whose frames are then converted once onto the window's surface. Straight alpha,
// SDL_BLENDMODE_BLEND, except that an opaque image at full opacity is copied (the same pixels, less
// work). Keeps one SDL_Texture per engine Texture, made on first draw. With the software renderer,
// upright unmirrored quads are rectangle copies (UprightBlit.h), drawn from pre-scaled copies when
// their size holds (ScaledCopies.h; headless, the same pixels written without making the copies);
// turned or mirrored quads stay triangles. A screen frame reads back opaque. A frame that would
// draw what the last one drew is neither drawn nor shown again.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pixels/SoftBlend.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/RendererChoice.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class SdlRenderer : public Renderer {
public:
    // The renderer the preference asks for; Auto takes the cheaper one here (RendererChoice.h).
    // Says which in the log ("renderer: ..."). Null, with a log line, when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createForWindow(
        SDL_Window* window, bool vsync, RendererPreference preference = RendererPreference::Auto);
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
    // Draws into a fresh software surface; needs no window and no renderer instance.
    static Image renderOffscreen(const DrawList& list, const Size& area, int width, int height,
                                 const Color4B& clear);
    ~SdlRenderer() override;

    void renderFrame(const DrawList& list, const View* view) override;
    Image renderToImage(const DrawList& list, const Size& area, int width, int height,
                        const Color4B& clear) override;
    int getOutputWidth() const override;
    int getOutputHeight() const override;
    Image readFrame() override;
    Color4B readPixel(int x, int y) override;
    bool saveFramePng(const std::string& path) override;
    void releaseTextures() override;

    // The next frame is drawn and shown even if it equals the last one (the window system lost
    // the picture: exposed, restored).
    void invalidateFrame();
    // Frames drawn and shown since the renderer was made (the unchanged ones not counted).
    std::uint64_t framesDrawn() const;
    // Of those, the frames of our own surface drawn in full, not started from the still part
    // of earlier ones (an accelerated window's are not counted).
    std::uint64_t framesDrawnInFull() const;
    // Bytes copied to keep the still part of frames and to put it back (for tests): a frame
    // that starts from the still part of the one before copies back only what that one drew
    // over it.
    std::uint64_t stillPartBytesCopied() const;

    // Headless only: a new, cleared surface of that size (textures upload again on first draw).
    // False, with a log line, for a window or a size SDL cannot give; the old surface stays.
    bool resizeHeadless(int width, int height);

    // The width of instructions our own surface's blends run on (SoftBlend::useLanes): the
    // widest by default; one the processor lacks leaves the widest. For measuring.
    void useBlendLanes(SoftBlend::Lanes lanes);

    SDL_Renderer* sdlRenderer() const;
    // Our own surface: headless, or the one a software window's frames are drawn on before they
    // are converted onto the window's. Null for an accelerated window.
    SDL_Surface* surface() const;

    struct Impl;

private:
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    // A software window's own surface takes the window's new size (a resize); false when the
    // window has nothing to draw into.
    bool followWindowSize();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
