#include "engine/sdl/SdlRenderer.h"

#include <cstring>

#include "engine/sdl/SdlRendererImpl.h"

namespace eng {

void SdlRenderer::Impl::clearTo(SDL_Renderer* renderer, const Color4B& c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void SdlRenderer::Impl::makeOpaque(Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
}

SdlRenderer::Impl::~Impl() {
    scaled.reset();
    turned.reset();
    if (fillTile) SDL_DestroyTexture(fillTile);
    for (auto& [t, backing] : backings) {
        if (backing.texture) SDL_DestroyTexture(backing.texture);
        if (backing.pixels) SDL_FreeSurface(backing.pixels);
        t->detachBackend(this);
    }
    backings.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

// A window drawn through our own surface answers with the window's size: after a resize the
// surface follows at the next frame, and the view must already have the new size for it.
void SdlRenderer::Impl::outputSize(int& w, int& h) const {
    w = h = 0;
    if (shownOnWindow()) {
        windowSurfaceSize(w, h);
    } else if (renderer) {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
}

int SdlRenderer::Impl::outputWidth() const {
    int w = 0, h = 0;
    outputSize(w, h);
    return w;
}

int SdlRenderer::Impl::outputHeight() const {
    int w = 0, h = 0;
    outputSize(w, h);
    return h;
}

SdlRenderer::Impl::Backing& SdlRenderer::Impl::backingFor(Texture* texture) {
    auto [it, added] = backings.try_emplace(texture);
    if (added) {
        texture->setBackendHandle(this, nullptr, 0, [this, texture](void*) { release(texture); });
    }
    return it->second;
}

void SdlRenderer::Impl::release(Texture* texture) {
    if (scaled) scaled->forget(texture);
    tinted.forget(texture);
    auto it = backings.find(texture);
    if (it == backings.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
    backings.erase(it);
}

SDL_Texture* SdlRenderer::Impl::textureFor(Texture* texture) {
    Backing& backing = backingFor(texture);
    SDL_Texture*& handle = backing.texture;
    if (handle && backing.textureVersion == texture->getVersion()) return handle;
    const Image& image = texture->getImage();
    if (handle) {
        int w = 0, h = 0;
        SDL_QueryTexture(handle, nullptr, nullptr, &w, &h);
        if (w == image.width && h == image.height) {
            SDL_UpdateTexture(handle, nullptr, image.pixels.data(), image.width * 4);
            backing.textureVersion = texture->getVersion();
            return handle;
        }
        SDL_DestroyTexture(handle);
        handle = nullptr;
    }
    handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                               image.width, image.height);
    if (!handle) {
        log("SdlRenderer: cannot make a %dx%d texture: %s", image.width, image.height,
            SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(handle, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    backing.textureVersion = texture->getVersion();
    return handle;
}

SDL_Surface* SdlRenderer::Impl::pixelsFor(Texture* texture) {
    Backing& backing = backingFor(texture);
    if (backing.pixels && backing.pixelsVersion == texture->getVersion()) return backing.pixels;
    if (backing.pixels) SDL_FreeSurface(backing.pixels);
    const Image& image = texture->getImage();
    backing.pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    backing.pixelsVersion = texture->getVersion();
    return backing.pixels;
}

SDL_BlendMode SdlRenderer::Impl::blendModeFor(const DrawQuad& q) const {
    if (q.blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
    if (q.color.a != 255) return SDL_BLENDMODE_BLEND;
    return q.texture->isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

Image SdlRenderer::Impl::read() {
    int w = 0, h = 0;
    outputSize(w, h);
    Image image(w, h);
    if (w <= 0 || h <= 0) return image;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             w * 4) != 0) {
        log("SdlRenderer: cannot read pixels: %s", SDL_GetError());
    }
    if (opaqueFrame) makeOpaque(image);
    return image;
}

namespace {
std::unique_ptr<SdlRenderer::Impl> makeSurfaceImpl(int width, int height) {
    auto impl = std::make_unique<SdlRenderer::Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        log("SdlRenderer: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        log("SdlRenderer: no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl->scaled = std::make_unique<ScaledCopies>(impl->renderer);
    impl->turned = std::make_unique<TurnedCopies>();
    return impl;
}

Image drawOffscreen(const DrawList& list, float sx, float sy, const SDL_Rect& port, int width,
                    int height, const Color4B& clear) {
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return Image();
    SdlRenderer::Impl::clearTo(impl->renderer, clear);
    impl->draw(list, sx, sy, port);
    return impl->read();
}
}  // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

namespace {
std::string rendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

#ifdef _WIN32
#define BRISEL_GL_CALL __stdcall
#else
#define BRISEL_GL_CALL
#endif

// The GL_RENDERER string of the current OpenGL context (the one SDL's OpenGL renderer just made).
std::string glRendererString() {
    using GetString = const unsigned char*(BRISEL_GL_CALL*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* text = getString(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The accelerated renderer SDL_CreateRenderer would make for no index: the first accelerated
// one in SDL's order. Empty when the render-driver hint picks one (or there is none): then only
// making it tells.
std::string firstAcceleratedDriver() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (hint && *hint) return {};
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
            info.name) {
            return info.name;
        }
    }
    return {};
}

// GL_RENDERER from a context of a hidden 1 x 1 window, made and dropped. Cheaper than making
// SDL's OpenGL renderer on the game's window to ask it (which also makes that window an OpenGL
// one, to be drawn in software after all): about 10 to 20 ms less at start-up here.
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        name = glRendererString();
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

bool isOpenGlDriver(const std::string& name) {
    return name.rfind("opengl", 0) == 0;
}

void showWindowSurfaceAsItIs() {
    // Left to itself, SDL shows a window's surface through a streaming texture of an accelerated
    // renderer (on X11 the OpenGL one): a second OpenGL context at start-up, and every frame
    // uploaded and drawn once more, in software again where that is the driver. Shown as it is
    // (X11's shared-memory image) the same play in a window takes a third of the CPU time and the
    // main menu's start-up 60 ms less (docs/performance.md). Decided once, when the window's
    // surface is first made; an SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    // Only on X11: a video driver without a surface of its own (Wayland's) has only the texture.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::strcmp(video, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

// A software window: our own surface of the window's size, drawn as a headless frame is and
// converted onto the window's surface (SdlWindowSurface.cpp). Null when the window has none.
std::unique_ptr<SdlRenderer::Impl> makeWindowSurfaceImpl(SDL_Window* window) {
    showWindowSurfaceAsItIs();
    if (!SDL_GetWindowSurface(window)) {
        log("SdlRenderer: the window has no surface of its own (%s)", SDL_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    auto impl = makeSurfaceImpl(std::max(w, 1), std::max(h, 1));
    if (!impl) return nullptr;
    impl->window = window;
    impl->opaqueFrame = true;
    return impl;
}

// SDL's software renderer drawing into the window's surface itself: only when our own surface
// cannot be had.
SDL_Renderer* makeSoftwareRenderer(SDL_Window* window, Uint32 sync) {
    showWindowSurfaceAsItIs();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | sync);
    if (!renderer && sync) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync,
                                                          RendererPreference preference) {
    if (!window) {
        log("SdlRenderer: no window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    std::string acceleratedName;
    std::string glRenderer;
    if (preference == RendererPreference::Auto) {
        // Ask an OpenGL driver what it is before making anything on the window.
        acceleratedName = firstAcceleratedDriver();
        if (isOpenGlDriver(acceleratedName)) glRenderer = probeGlRenderer();
        if (!isSoftwareRasteriser(glRenderer)) acceleratedName.clear();  // make it and look
    }
    if (preference != RendererPreference::Software && acceleratedName.empty()) {
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
        if (!impl->renderer) log("SdlRenderer: no accelerated renderer (%s)", SDL_GetError());
        acceleratedName = rendererName(impl->renderer);
        glRenderer = isOpenGlDriver(acceleratedName) ? glRendererString() : std::string();
    }
    RendererChoice choice = chooseRenderer(preference, acceleratedName, glRenderer);
    if (choice.software || acceleratedName == "software") {
        if (impl->renderer) SDL_DestroyRenderer(impl->renderer);
        impl->renderer = nullptr;
        if (auto own = makeWindowSurfaceImpl(window)) {
            impl = std::move(own);
        } else {
            impl->renderer = makeSoftwareRenderer(window, sync);
        }
        if (!impl->renderer && !acceleratedName.empty() && acceleratedName != "software") {
            const std::string why = SDL_GetError();
            impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
            choice = {false, "the software renderer could not be made: " + why};
        }
    }
    if (!impl->renderer) {
        log("SdlRenderer: cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    log("%s", rendererLogLine(rendererName(impl->renderer), choice).c_str());
    SDL_RendererInfo info;
    if (!impl->scaled && SDL_GetRendererInfo(impl->renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE)) {
        impl->scaled = std::make_unique<ScaledCopies>(impl->renderer);
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("SdlRenderer: headless size %dx%d is not usable", width, height);
        return nullptr;
    }
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return nullptr;
    impl->opaqueFrame = true;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

Image SdlRenderer::renderOffscreen(const DrawList& list, const Size& area, int width, int height,
                                   const Color4B& clear) {
    if (width <= 0 || height <= 0 || !(area.width > 0) || !(area.height > 0)) {
        log("SdlRenderer: offscreen size %dx%d for %gx%g units is not usable", width, height,
            area.width, area.height);
        return Image();
    }
    return drawOffscreen(list, width / area.width, height / area.height,
                         SDL_Rect{0, 0, width, height}, width, height, clear);
}

void SdlRenderer::renderFrame(const DrawList& list, const View* view) {
    if (impl_->shownOnWindow() && !followWindowSize()) return;
    int w = 0, h = 0;
    impl_->outputSize(w, h);
    float sx = 1, sy = 1;
    SDL_Rect port{0, 0, w, h};
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        // Also right when the output has more pixels than the frame (high-density displays).
        const float kx = float(w) / view->getFrameSize().width;
        const float ky = float(h) / view->getFrameSize().height;
        sx = view->getScaleX() * kx;
        sy = view->getScaleY() * ky;
        const Rect& v = view->getViewport();
        port = SDL_Rect{int(std::lround(v.getMinX() * kx)), int(std::lround(v.getMinY() * ky)),
                        int(std::lround(v.size.width * kx)), int(std::lround(v.size.height * ky))};
    }
    // Nothing moved: what is shown (and what the surface holds) is already this frame.
    if (impl_->sameAsLast(list, sx, sy, port, w, h)) {
        // Drawing it would have asked for its pre-scaled copies; they age as if it had.
        impl_->beginDrawing(port);
        impl_->keepScaledCopies(list.quads().data(), list.quads().data() + list.size(), sx, sy);
        impl_->endDrawing();
        return;
    }
    if (impl_->surface && impl_->opaqueFrame) {
        impl_->drawFromSnapshot(list, sx, sy, port);
    } else {
        impl_->clearIfSeen(list, sx, sy, port);
        impl_->draw(list, sx, sy, port);
    }
    impl_->remember(list, sx, sy, port, w, h);
    ++impl_->framesDrawn;
    if (impl_->shownOnWindow()) {
        impl_->showOnWindow();
    } else {
        SDL_RenderPresent(impl_->renderer);
    }
}

bool SdlRenderer::followWindowSize() {
    int w = 0, h = 0;
    if (!impl_->windowSurfaceSize(w, h)) return false;  // nothing to draw into (minimised)
    if (w == impl_->surface->w && h == impl_->surface->h) return true;
    auto impl = makeWindowSurfaceImpl(impl_->window);
    if (!impl) return false;
    impl->framesDrawn = impl_->framesDrawn;
    impl->framesFromNothing = impl_->framesFromNothing;
    impl_ = std::move(impl);  // everything drawn for the old size goes with it
    return true;
}

void SdlRenderer::useBlendLanes(SoftBlend::Lanes lanes) {
    impl_->soft.useLanes(lanes);
}

void SdlRenderer::invalidateFrame() {
    impl_->drawNext = true;
    impl_->snap.drop();
    impl_->shallow.drop();
}

void SdlRenderer::releaseTextures() {
    invalidateFrame();
    impl_->haveLast = false;  // a window's last frame is not drawn again for reading either
    impl_->lastList.clear();
    impl_->lastTextures.clear();
    impl_->lastVersions.clear();
    impl_->lastQuadVersions.clear();
}

std::uint64_t SdlRenderer::framesDrawn() const {
    return impl_->framesDrawn;
}

std::uint64_t SdlRenderer::framesDrawnInFull() const {
    return impl_->framesFromNothing;
}

std::uint64_t SdlRenderer::stillPartBytesCopied() const {
    return impl_->stillPartBytes;
}

Image SdlRenderer::renderToImage(const DrawList& list, const Size& area, int width, int height,
                                 const Color4B& clear) {
    return renderOffscreen(list, area, width, height, clear);
}

int SdlRenderer::getOutputWidth() const {
    return impl_->outputWidth();
}

int SdlRenderer::getOutputHeight() const {
    return impl_->outputHeight();
}

Image SdlRenderer::readFrame() {
    if (!impl_->window) return impl_->read();
    // A software window's surface holds what it shows: read that.
    if (impl_->shownOnWindow() || rendererName(impl_->renderer) == "software") {
        if (!impl_->haveLast) {
            return Image(impl_->outputWidth(), impl_->outputHeight(), Color4B::BLACK);
        }
        Image shown = impl_->readWindow();
        if (!shown.empty()) return shown;
    }
    // A window's back buffer is undefined after presenting: draw the last frame again.
    if (!impl_->haveLast) return Image(impl_->outputWidth(), impl_->outputHeight(), Color4B::BLACK);
    Image frame = drawOffscreen(impl_->lastList, impl_->lastSx, impl_->lastSy, impl_->lastPort,
                                impl_->outputWidth(), impl_->outputHeight(), Color4B::BLACK);
    Impl::makeOpaque(frame);
    return frame;
}

Color4B SdlRenderer::readPixel(int x, int y) {
    if (impl_->surface) {
        if (x < 0 || y < 0 || x >= impl_->surface->w || y >= impl_->surface->h) {
            return Color4B::TRANSPARENT;
        }
        SDL_Rect rect{x, y, 1, 1};
        uint8_t p[4] = {0, 0, 0, 0};
        SDL_RenderReadPixels(impl_->renderer, &rect, SDL_PIXELFORMAT_RGBA32, p, 4);
        return Color4B(p[0], p[1], p[2], impl_->opaqueFrame ? 255 : p[3]);
    }
    return readFrame().pixelAt(x, y);
}

bool SdlRenderer::saveFramePng(const std::string& path) {
    Image frame = readFrame();
    if (frame.empty() || !saveImagePng(frame, path)) {
        log("SdlRenderer: cannot save the frame to '%s'", path.c_str());
        return false;
    }
    return true;
}

bool SdlRenderer::resizeHeadless(int width, int height) {
    if (impl_->window) {
        log("SdlRenderer: a window's renderer follows the window; not resized");
        return false;
    }
    if (width <= 0 || height <= 0) {
        log("SdlRenderer: headless size %dx%d is not usable", width, height);
        return false;
    }
    auto impl = makeSurfaceImpl(width, height);
    if (!impl) return false;
    impl->opaqueFrame = impl_->opaqueFrame;
    impl_ = std::move(impl);
    return true;
}

SDL_Renderer* SdlRenderer::sdlRenderer() const {
    return impl_->renderer;
}

SDL_Surface* SdlRenderer::surface() const {
    return impl_->surface;
}

}  // namespace eng
