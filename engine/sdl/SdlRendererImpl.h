#pragma once
// The SDL backend's inside, shared by its three files: SdlRenderer.cpp (the renderer, its
// textures, reading frames back), SdlFrameReuse.cpp (frames that are not drawn again, headless
// frames started from the still part of the last one) and SdlQuadDrawing.cpp (a draw list turned
// into SDL calls and direct pixel writes). Not part of the engine API.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/pixels/FrameScaledImages.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/pixels/TintedCopies.h"
#include "engine/pixels/UprightBlit.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "engine/sdl/ChangedTiles.h"
#include "engine/sdl/ScaledCopies.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TurnedCopies.h"

namespace eng {

struct SdlRenderer::Impl {
    // Fills the whole output with one colour, replacing what is there.
    static void clearTo(SDL_Renderer* renderer, const Color4B& c);
    // Sets every alpha to 255 (a screen's frame has no transparency).
    static void makeOpaque(Image& image);

    SDL_Window* window = nullptr;
    // Owned: our own RGBA surface, headless or (software renderer) a window's, which each frame
    // is copied onto in the window's own format (shownOnWindow).
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // What this renderer keeps of a texture it drew. The SDL texture, a copy of the pixels,
    // is made only when SDL itself draws from it (triangles; every quad on a window). On our
    // own surface an upright copy at its own size is blitted from a surface over the texture's
    // own pixels instead, and scaled, tinted or faded copies are written from those pixels too,
    // so most images are held once, not twice.
    struct Backing {
        SDL_Texture* texture = nullptr;
        unsigned textureVersion = 0;
        SDL_Surface* pixels = nullptr;  // borrows the texture's pixels
        unsigned pixelsVersion = 0;
    };
    std::unordered_map<Texture*, Backing> backings;
    // The texture's entry; the first call asks the texture to tell us when it dies.
    Backing& backingFor(Texture* texture);
    void release(Texture* texture);
    // Software renderer only.
    std::unique_ptr<ScaledCopies> scaled;
    // Our own surface only: turned quads of a frame that share a turn, drawn from one image.
    std::unique_ptr<TurnedCopies> turned;
    std::vector<TurnedCopies::Key> turnedKeys;  // per quad of the range being drawn
    std::vector<bool> turnedKeyed;
    // Our own surface only: tinted, faded or scaled copies are written into it directly.
    SoftBlend soft;
    // Our own surface only: the images that several scaled copies of a frame share.
    FrameScaledImages frameScaled;
    // Our own surface only: faded and tinted copies kept with half their blending done.
    TintedCopies tinted;
    // A screen's frame has no transparency: blending leaves the surface's alpha slightly below
    // 255 in places (SDL's fast blitters round it down), which must not make a screenshot
    // see-through. Off-screen images keep their alpha.
    bool opaqueFrame = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // The output pixels being drawn into (SDL's viewport): design units land inside it.
    SDL_Rect port{0, 0, 0, 0};
    // What the last frame drew and how: a window draws it again offscreen for reading, and a
    // frame equal to it is not drawn again. The textures are held so that their addresses stay
    // theirs, with the versions they had.
    DrawList lastList;
    std::vector<RefPtr<Texture>> lastTextures;
    std::vector<unsigned> lastVersions;
    std::vector<unsigned> lastQuadVersions;  // per quad of lastList (0 for flat quads)
    bool haveLast = false;
    float lastSx = 1, lastSy = 1;
    SDL_Rect lastPort{0, 0, 0, 0};
    int lastWidth = 0, lastHeight = 0;
    std::uint64_t framesDrawn = 0;
    bool drawNext = false;  // the next frame is drawn even if unchanged

    // Headless frames: the surface as it was after drawing the first quads of a frame that the
    // frames since have begun with too (the background and the board at rest under moving
    // effects). A frame that begins with the same quads starts from it and draws only the
    // rest: the same operations on the same pixels, so the same picture.
    struct Snapshot {
        std::vector<std::uint8_t> pixels;
        std::vector<DrawQuad> quads;
        std::vector<unsigned> versions;
        std::vector<RefPtr<Texture>> textures;  // keep the addresses theirs
        float sx = 1, sy = 1;
        SDL_Rect port{0, 0, 0, 0};
        bool valid = false;
        std::uint64_t id = 0;  // a new one for every taking
        // Not 0: only the tiles of `own` hold this snapshot's pixels; the rest are those of the
        // snapshot of this id, taken over it in the same frame (see takeShallowSnapshot).
        std::uint64_t under = 0;
        ChangedTiles own;

        // Drawn the same way (geometry and surface size) and its quads begin the list; `kept`
        // gets how many of them do.
        bool fits(const DrawList& list, float x, float y, const SDL_Rect& into, std::size_t bytes,
                  std::size_t* kept) const;
        // No longer usable: lets go of its textures too (a screen gone keeps none).
        void drop();
    } snap;
    // The snapshot the current one was taken on top of (fewer quads): when the still part of a
    // frame changes only above it, the frame starts from this one instead of from nothing.
    Snapshot shallow;
    // Fewer quads than this in common are not worth a copy of the surface.
    static constexpr std::size_t kLeastSnapshotQuads = 8;

    static std::size_t commonPrefix(const std::vector<DrawQuad>& a, const DrawQuad* b,
                                    const unsigned* versions, std::size_t n);

    // Clears to black (the bands beyond the port stay black), unless the first quad is an
    // opaque upright fill that covers every pixel anyway (a screen's background colour layer).
    void clearIfSeen(const DrawList& list, float sx, float sy, const SDL_Rect& into);

    static bool samePort(const SDL_Rect& a, const SDL_Rect& b);

    void takeSnapshot(Snapshot& into, const DrawList& list, std::size_t count, float sx, float sy);
    // Its quads (the first `count` of the list), their textures and the geometry, and a new id.
    void describeSnapshot(Snapshot& into, const DrawList& list, std::size_t count, float sx,
                          float sy);
    // On a frame drawn in full, the shallow snapshot at `count` quads, before the quads up to
    // `deeper` are drawn and the deeper snapshot is taken: only the tiles those quads reach into
    // are copied, the rest is the deeper one's (one copy of the surface a frame, not two).
    void takeShallowSnapshot(const DrawList& list, std::size_t count, std::size_t deeper, float sx,
                             float sy);
    // Makes the shallow snapshot whole from the deeper one, whose pixels it takes: the deeper
    // one is being given up for it.
    void completeShallowSnapshot();

    // A frame drawn from nothing keeps, besides its snapshot, a shallower one at the end of the
    // first grid of its still part: the first run of this many quads or more from one texture
    // (a board's cell grounds). The first drop or pick-up then changes the part above it, not
    // below, and starts from there instead of being drawn in full to learn where that is.
    static constexpr std::size_t kLeastGridQuads = 16;
    // The end of that run within the first `count` quads; 0 when there is none.
    static std::size_t endOfFirstGrid(const DrawQuad* quads, std::size_t count);
    // Frames drawn without starting from a snapshot (for tests).
    std::uint64_t framesFromNothing = 0;

    // The surface holds the pixels of the snapshot of this id but in the tiles of `changed`
    // (those the quads drawn since it was taken or copied back reach into); 0 when it is not
    // known to hold any snapshot's. A frame that starts from that snapshot again copies back
    // only those tiles.
    std::uint64_t surfaceFrom = 0;
    std::uint64_t lastSnapshotId = 0;
    ChangedTiles changed;
    // Bytes copied into snapshots and back onto the surface (for tests).
    std::uint64_t stillPartBytes = 0;
    // Marks the tiles these quads may draw into (their corners' box and a pixel around it).
    void markChanged(ChangedTiles& into, const DrawQuad* first, const DrawQuad* last, float sx,
                     float sy) const;
    // Puts the snapshot's pixels back onto the surface: only the changed tiles when the surface
    // holds that snapshot's pixels but there.
    void restore(const Snapshot& from);

    // Draws a headless screen frame, from the snapshot when the frame begins as it does.
    void drawFromSnapshot(const DrawList& list, float sx, float sy, const SDL_Rect& into);

    bool sameAsLast(const DrawList& list, float sx, float sy, const SDL_Rect& p, int w,
                    int h) const;

    void remember(const DrawList& list, float sx, float sy, const SDL_Rect& p, int w, int h);

    ~Impl();

    // The size frames are drawn at: the window's for a window drawn through our own surface.
    void outputSize(int& w, int& h) const;
    int outputWidth() const;
    int outputHeight() const;

    SDL_Texture* textureFor(Texture* texture);
    // Null when the surface cannot be made.
    SDL_Surface* pixelsFor(Texture* texture);

    // An opaque texture drawn at full opacity replaces what is under it whatever the tint, so
    // it is copied, not blended: the same pixels for much less work.
    SDL_BlendMode blendModeFor(const DrawQuad& q) const;

    // SDL takes the texture's blend mode (the renderer's draw mode for flat triangles) when the
    // call is made, so it is set right before it. Triangles take tint and opacity from their
    // vertex colours (SDL ignores the texture's modulation there, which the rectangle path sets).
    void flush(SDL_Texture* texture, SDL_BlendMode mode);

    // SDL compares corners exactly; any two neighbours in line may be taken for a rectangle
    // (upright quads that reach here are mirrored, and a turn near a quarter can line up too).
    static bool mayLookLikeARectangle(const SDL_Vertex* v);

    // Design units (y up) to pixels (y down) of the port: x * sx, port height - y * sy. Nothing
    // is drawn outside the port.
    void draw(const DrawList& list, float sx, float sy, const SDL_Rect& into);

    bool software = false;  // set by beginDrawing

    void beginDrawing(const SDL_Rect& into);

    void endDrawing();

    // Asks for the pre-scaled copies these quads would be drawn from, as drawing them would,
    // without drawing: quads whose pixels are already there (an unchanged frame, the part of a
    // frame restored from a snapshot) keep their copies, made and dropped on the same frames as
    // if they were drawn, so that later frames draw the same pixels either way.
    void keepScaledCopies(const DrawQuad* first, const DrawQuad* last, float sx, float sy);

    // Which turned quads of the range share their look with others (see TurnedCopies.h).
    void countTurned(const DrawQuad* first, const DrawQuad* last, float sx, float sy);

    // Which scaled direct copies of the range share an image and size (see FrameScaledImages.h).
    void countScaled(const DrawQuad* first, const DrawQuad* last, float sx, float sy);

    // Our own RGBA surface, whose pixels SoftBlend may write.
    bool directlyDrawable() const;
    // The blend modes SoftBlend writes as SDL does: blending, replacing, adding.
    static bool blendsDirectly(SDL_BlendMode mode);

    // A turned quad no other quad shares its look with costs SDL's rasteriser two 64-bit
    // divisions a pixel: it is drawn here instead, pixel for pixel as SDL draws its triangles
    // (SoftBlend::triangles), in any blend mode SoftBlend writes. False: left to SDL.
    bool turnedDirectly(const DrawQuad& q, SDL_BlendMode mode, float sx, float sy, float height);

    // A blended copy of the image at its own size into our surface, cut at the port's edges.
    void blendDirectly(const Image& image, const PixelRect& target, const Color4B& color);

    void drawRange(const DrawQuad* first, const DrawQuad* last, float sx, float sy);

    // The pixels of an upright quad whose edges all fall on pixel edges.
    static std::optional<PixelRect> wholePixelRect(const DrawQuad& q, float sx, float sy,
                                                   float height);

    // A tile of one colour, kept for blended fills; made again when the colour changes.
    SDL_Texture* fillTile = nullptr;
    Color4B fillTileColor;
    static constexpr int kFillTile = 64;

    void blendedFill(const PixelRect& r, const Color4B& color, SDL_BlendMode mode);

    // The rectangle path. A copy at its own size without tint or fading goes to SDL's fast
    // blitter; a scaled one too when a pre-scaled copy of that size is kept (on our own surface
    // written straight from the scaled texels with that blitter's arithmetic instead, no copy
    // made). The rest (SDL would send it through its generic per-pixel loop) is written straight
    // into our surface.
    void copy(Texture* source, SDL_BlendMode mode, const Color4B& color, const UprightBlit& blit);

    // An unmodulated copy at its own size onto our surface, blitted from the texture's own
    // pixels as SDL's software renderer blits from its copy of them: the same blitter, so the
    // same pixels. False when it cannot be done so (the caller goes through SDL).
    bool blitDirectly(Texture* source, SDL_BlendMode mode, const UprightBlit& blit);

    bool copyDirectly(Texture* source, SDL_BlendMode mode, const Color4B& color,
                      const UprightBlit& blit, SdlBlitter blitter = SdlBlitter::Generic);

    // Whether copyDirectly() draws this source of the texture in this mode, so that a copy of it
    // scaled beforehand need not be made.
    bool scalesDirectly(Texture* source, SDL_BlendMode mode, const PixelRect& from) const;

    Image read();

    // A window drawn through our own surface (the software renderer): each frame drawn there is
    // converted once onto the window's surface and shown. Not so with SDL's accelerated
    // renderer, which draws into the window itself.
    bool shownOnWindow() const { return window && surface; }
    // The window's surface in pixels (its drawable size); 0 x 0 when SDL has none.
    bool windowSurfaceSize(int& w, int& h) const;
    // Copies our surface onto the window's, converting the format, and shows it. False, with a
    // log line, when the window has no surface to show.
    bool showOnWindow();
    // What the window shows, read back from its surface (RGBA, opaque).
    Image readWindow() const;
};

}  // namespace eng
