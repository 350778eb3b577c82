// A frame that would draw what the last one drew is not drawn again: the picture shown stays
// (and reads back) as it was. Anything that changes what a frame shows draws it: a quad that
// moves or fades, a texture given new pixels, a new view, a window that lost its picture.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

Image plain(int w, int h, Color4B c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
    }
    return image;
}

DrawQuad picture(Texture* t, float x, float y, Color4B color = Color4B(255, 255, 255, 255)) {
    DrawQuad q;
    q.texture = t;
    q.textureRect = Rect(0, 0, float(t->getWidth()), float(t->getHeight()));
    q.size = q.textureRect.size;
    q.transform = AffineTransform::translation(x, y);
    q.color = color;
    return q;
}

// Puts a mark into the headless surface behind the renderer's back: still there after a frame
// means the frame was not drawn.
void mark(SdlRenderer& r) {
    SDL_Surface* s = r.surface();
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 255;
}

bool marked(SdlRenderer& r) {
    Color4B c = r.readPixel(0, 0);
    return c.r == 1 && c.g == 2 && c.b == 3;
}

TEST(UnchangedFrameTest, OnlyFramesThatChangeAreDrawn) {
    auto renderer = SdlRenderer::createHeadless(64, 48);
    ASSERT_NE(renderer, nullptr);
    RefPtr<Texture> red(Texture::create(plain(8, 8, Color4B(255, 0, 0, 255))));
    RefPtr<Texture> green(Texture::create(plain(8, 8, Color4B(0, 255, 0, 128))));
    DrawList base;
    base.add(picture(red.get(), 10, 10));
    base.add(picture(green.get(), 30, 20));
    renderer->renderFrame(base, nullptr);
    ASSERT_EQ(renderer->framesDrawn(), 1u);
    const Image first = renderer->readFrame();

    mark(*renderer);
    renderer->renderFrame(base, nullptr);
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_TRUE(marked(*renderer)) << "an unchanged frame was drawn again";

    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
    };
    const Case cases[] = {
        {"moved",
         [&](DrawList& l) {
             l.clear(), l.add(picture(red.get(), 11, 10)), l.add(picture(green.get(), 30, 20));
         }},
        {"faded",
         [&](DrawList& l) {
             l.clear(), l.add(picture(red.get(), 10, 10, Color4B(255, 255, 255, 200))),
                 l.add(picture(green.get(), 30, 20));
         }},
        {"one less", [&](DrawList& l) { l.clear(), l.add(picture(red.get(), 10, 10)); }},
        {"new pixels",
         [&](DrawList& l) {
             l = base;
             green->setImage(plain(8, 8, Color4B(0, 0, 255, 255)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->renderFrame(base, nullptr);  // back to the base picture
        mark(*renderer);
        DrawList changed;
        c.change(changed);
        const auto before = renderer->framesDrawn();
        renderer->renderFrame(changed, nullptr);
        EXPECT_EQ(renderer->framesDrawn(), before + 1);
        EXPECT_FALSE(marked(*renderer));
        // Drawn again from scratch, the same list gives the same picture: nothing of the
        // skipped frames shows.
        auto fresh = SdlRenderer::createHeadless(64, 48);
        fresh->renderFrame(changed, nullptr);
        EXPECT_EQ(renderer->readFrame().pixels, fresh->readFrame().pixels);
    }

    // Back to the first picture; a view that scales it is another frame.
    green->setImage(plain(8, 8, Color4B(0, 255, 0, 128)));
    renderer->renderFrame(base, nullptr);
    EXPECT_EQ(renderer->readFrame().pixels, first.pixels);
    RefPtr<View> view(View::create("test", Size(64, 48)));
    view->setDesignResolutionSize(32, 24, ResolutionPolicy::FixedWidth);
    auto before = renderer->framesDrawn();
    renderer->renderFrame(base, view.get());
    EXPECT_EQ(renderer->framesDrawn(), before + 1);
    renderer->renderFrame(base, view.get());
    EXPECT_EQ(renderer->framesDrawn(), before + 1);

    // Asked to, an unchanged frame is drawn and shown again.
    mark(*renderer);
    renderer->invalidateFrame();
    renderer->renderFrame(base, view.get());
    EXPECT_EQ(renderer->framesDrawn(), before + 2);
    EXPECT_FALSE(marked(*renderer));
}

}  // namespace

namespace {

// Frames that begin with the same quads (a board at rest) under others that move, fade and
// come and go: each must be the picture of a renderer that draws every frame in full (same
// history, so the same pre-scaled copies), whether it starts from what an earlier frame left or
// not, and whatever in the common part changes.
TEST(UnchangedFrameTest, FramesThatBeginAlikeDrawWhatTheirListsSay) {
    auto renderer = SdlRenderer::createHeadless(96, 64);
    ASSERT_NE(renderer, nullptr);
    RefPtr<Texture> soft(Texture::create([] {
        Image image(12, 12);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                image.setPixel(
                    x, y, Color4B(uint8_t(x * 20), uint8_t(y * 20), 90, uint8_t(40 + (x + y) * 9)));
            }
        }
        return image;
    }()));
    RefPtr<Texture> cell(Texture::create(plain(10, 10, Color4B(200, 120, 40, 255))));
    // The still part: a background fill and a grid of cells, some scaled, some faded.
    auto still = [&](DrawList& l, int changedCell) {
        DrawQuad back;
        back.size = Size(96, 64);
        back.color = Color4B(30, 40, 50, 255);
        l.add(back);
        for (int i = 0; i < 12; ++i) {
            DrawQuad q =
                picture(i % 3 ? cell.get() : soft.get(), float(i % 6) * 15, float(i / 6) * 20);
            if (i % 4 == 1)
                q.transform = AffineTransform(1.3f, 0, 0, 1.3f, q.transform.tx, q.transform.ty);
            if (i == changedCell) q.color = Color4B(255, 255, 255, 120);
            l.add(q);
        }
    };
    RefPtr<View> view(View::create("test", Size(96, 64)));
    view->setDesignResolutionSize(48, 32, ResolutionPolicy::FixedWidth);
    auto full = SdlRenderer::createHeadless(96, 64);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        DrawList list;
        still(list, frame >= 20 && frame < 24 ? 5 : -1);  // a cell fades for a few frames
        for (int k = 0; k < (frame % 7) + 1; ++k) {
            DrawQuad spark = picture(soft.get(), float((frame * 5 + k * 11) % 90), float(k * 6 + 3),
                                     Color4B(255, 220, 200, uint8_t(255 - frame * 5)));
            spark.transform = AffineTransform(0.5f + 0.05f * float(frame % 9), 0.3f, -0.3f, 0.7f,
                                              spark.transform.tx, spark.transform.ty);
            if (k % 2) spark.blend = BlendMode::Additive;
            list.add(spark);
        }
        if (frame == 30) cell->setImage(plain(10, 10, Color4B(20, 220, 140, 255)));
        const View* v = frame >= 34 && frame < 37 ? view.get() : nullptr;
        renderer->renderFrame(list, v);
        full->invalidateFrame();
        full->renderFrame(list, v);
        ASSERT_EQ(renderer->readFrame().pixels, full->readFrame().pixels);
    }
}

}  // namespace

namespace {

// A renderer that starts frames from what they share with earlier ones, beside one that draws
// every frame in full, and the images of a small board: its cells' ground, a filled cell, a spark.
class BoardOverAStillGround : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(full, nullptr);
    }
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createHeadless(120, 80);
    std::unique_ptr<SdlRenderer> full = SdlRenderer::createHeadless(120, 80);
    RefPtr<Texture> ground{Texture::create(plain(10, 10, Color4B(60, 70, 200, 160)))};
    RefPtr<Texture> filled{Texture::create(plain(10, 10, Color4B(230, 180, 30, 255)))};
    RefPtr<Texture> spark{Texture::create(plain(6, 6, Color4B(255, 255, 255, 140)))};
};

// A board under its effects: the background and empty cells never change, the filled cells
// above them change now and then (a drop, a clear), sparks move every frame. Frames that start
// from what the background looked like, from what the whole board looked like, or from nothing
// must all be the picture of a renderer that draws every frame in full: when the cells change,
// when they change back, when an image of the background gets new pixels, when the view changes.
TEST_F(BoardOverAStillGround, ABoardThatChangesOverAStillBackground) {
    RefPtr<View> view(View::create("test", Size(120, 80)));
    view->setDesignResolutionSize(60, 40, ResolutionPolicy::FixedWidth);

    // The board shown from a frame on: a new one every frame at first, then now and then, once
    // an earlier one again.
    const std::vector<std::pair<int, int>> boards = {{0, 0},  {1, 1},  {2, 2},  {3, 3}, {4, 4},
                                                     {12, 5}, {20, 4}, {30, 6}, {38, 7}};
    for (int frame = 0; frame < 46; ++frame) {
        SCOPED_TRACE(frame);
        int shown = 0;
        for (auto [from, b] : boards) shown = frame >= from ? b : shown;
        if (frame == 24) ground->setImage(plain(10, 10, Color4B(200, 70, 60, 160)));
        DrawList list;
        DrawQuad back;
        back.size = Size(120, 80);
        back.color = Color4B(20, 20, 30, 255);
        list.add(back);
        for (int i = 0; i < 24; ++i) {  // empty cells, every fourth grown
            DrawQuad q = picture(ground.get(), float(i % 8) * 14 + 2, float(i / 8) * 14 + 2);
            if (i % 4 == 0)
                q.transform = AffineTransform(1.2f, 0, 0, 1.2f, q.transform.tx, q.transform.ty);
            list.add(q);
        }
        // The filled cells of this board.
        for (int i = 0; i < 24; ++i) {
            if ((i * 7 + shown * 3) % 5 < 2) {
                list.add(picture(filled.get(), float(i % 8) * 14 + 2, float(i / 8) * 14 + 2,
                                 Color4B(255, 255, 255, uint8_t(255 - shown * 20))));
            }
        }
        for (int k = 0; k < 3; ++k) {
            list.add(picture(spark.get(), float((frame * 3 + k * 37) % 110), float(k * 20 + 5),
                             Color4B(255, 200, 180, uint8_t(250 - frame * 5))));
        }
        const View* v = frame >= 40 && frame < 43 ? view.get() : nullptr;
        renderer->renderFrame(list, v);
        full->invalidateFrame();
        full->renderFrame(list, v);
        ASSERT_EQ(renderer->readFrame().pixels, full->readFrame().pixels);
    }
}

// A board just opened, whose cells change for the first time (the first pick-up, the first
// drop): the frame starts from its grid of grounds, kept when the board was first drawn, instead
// of being drawn in full to learn where its still part ends; and it shows what a renderer
// drawing every frame in full shows.
TEST_F(BoardOverAStillGround, TheFirstChangeAboveAGridStartsFromTheGrid) {
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        DrawList list;
        DrawQuad back;
        back.size = Size(120, 80);
        back.color = Color4B(20, 20, 30, 255);
        list.add(back);
        for (int i = 0; i < 24; ++i) {
            list.add(picture(ground.get(), float(i % 8) * 14 + 2, float(i / 8) * 14 + 2));
        }
        // Three filled cells, the first in another colour from frame 4 on; a spark moving over
        // them every frame.
        for (int i = 0; i < 3; ++i) {
            const Color4B tint =
                i == 0 && frame >= 4 ? Color4B(120, 255, 120, 255) : Color4B(255, 255, 255, 255);
            list.add(picture(filled.get(), float(i) * 14 + 2, 16, tint));
        }
        list.add(picture(spark.get(), float(frame * 9), 30));
        const std::uint64_t copiedBefore = renderer->stillPartBytesCopied();
        renderer->renderFrame(list, nullptr);
        full->invalidateFrame();
        full->renderFrame(list, nullptr);
        ASSERT_EQ(renderer->readFrame().pixels, full->readFrame().pixels);
        if (frame == 1) {
            // It keeps the whole still part once, and of the grid's only what the cells above
            // it cover, not a second copy of the surface.
            const std::uint64_t surfaceBytes = 120u * 80u * 4u;
            const std::uint64_t copied = renderer->stillPartBytesCopied() - copiedBefore;
            EXPECT_GE(copied, surfaceBytes);
            EXPECT_LT(copied, surfaceBytes * 3 / 2);
        }
    }
    // The first frame and the one that first kept the still part; the change at frame 4 is not.
    EXPECT_EQ(renderer->framesDrawnInFull(), 2u);
}

// A spark moving over a still board: each frame starts from the board kept once, and copies back
// only the tiles the last frame's spark (upright, turned, added) drew over, not the whole
// surface, and shows what a renderer drawing every frame in full shows.
TEST_F(BoardOverAStillGround, AFrameCopiesBackOnlyWhatTheLastOneDrewOverTheStillPart) {
    auto large = SdlRenderer::createHeadless(320, 240);
    auto largeFull = SdlRenderer::createHeadless(320, 240);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(largeFull, nullptr);
    const std::uint64_t surfaceBytes = 320u * 240u * 4u;
    std::uint64_t copiedBefore = 0;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        DrawList list;
        DrawQuad back;
        back.size = Size(320, 240);
        back.color = Color4B(20, 20, 30, 255);
        list.add(back);
        for (int i = 0; i < 48; ++i) {
            list.add(picture(ground.get(), float(i % 8) * 38 + 6, float(i / 8) * 38 + 6));
        }
        DrawQuad moving = picture(spark.get(), float(frame * 23 % 300), float(frame * 17 % 220),
                                  Color4B(255, 220, 200, uint8_t(250 - frame * 9)));
        if (frame % 3 == 1) {
            moving.transform =
                AffineTransform(2.4f, 1.3f, -1.3f, 2.4f, moving.transform.tx, moving.transform.ty);
        }
        if (frame % 3 == 2) moving.blend = BlendMode::Additive;
        list.add(moving);
        large->renderFrame(list, nullptr);
        largeFull->invalidateFrame();
        largeFull->renderFrame(list, nullptr);
        ASSERT_EQ(large->readFrame().pixels, largeFull->readFrame().pixels);
        const std::uint64_t copied = large->stillPartBytesCopied() - copiedBefore;
        copiedBefore = large->stillPartBytesCopied();
        if (frame >= 2) {
            EXPECT_LT(copied, surfaceBytes / 8) << "the whole still part was copied back";
        }
    }
    EXPECT_EQ(large->framesDrawnInFull(), 2u);  // the first, and the one that kept the board
}
}  // namespace
