// Premultiplied tinted copies are made the second time one is asked for, kept while they are
// asked for, and let go of when they are not, when the texture's pixels change, when the
// texture goes, and beyond the budget.

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/pixels/SoftBlend.h"
#include "engine/pixels/TintedCopies.h"
#include "engine/render/PatternImages.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

Image gradient(int w, int h) {
    return enginetest::patternImage(w, h, [](int x, int y) {
        return Color4B(uint8_t(x * 20), uint8_t(y * 30), 200, uint8_t(x * 25 + 5));
    });
}

struct TintedCopiesTest : testing::Test {
    RefPtr<Texture> texture = Texture::create(gradient(10, 8));
    const PixelRect whole{0, 0, 10, 8};
    const Color4B fade{255, 255, 255, 140};
    SoftBlend soft;
    TintedCopies copies;

    const Image* ask(int w = 15, int h = 12) {
        return copies.find(texture.get(), whole, w, h, fade, soft);
    }
};

TEST_F(TintedCopiesTest, MadeForALookThatComesBackKeptWhileAskedDroppedWhenNot) {
    EXPECT_EQ(ask(), nullptr) << "a size and tint seen once is not worth an image";
    EXPECT_EQ(ask(), nullptr) << "nor one two quads of a frame share";
    copies.endFrame();
    const Image* made = ask();
    ASSERT_NE(made, nullptr) << "asked for again in a later frame";
    Image want;
    ASSERT_TRUE(soft.premultiply(texture->getImage(), whole, 15, 12, fade, want));
    EXPECT_EQ(made->pixels, want.pixels);
    EXPECT_EQ(copies.find(texture.get(), whole, 15, 12, Color4B(255, 255, 255, 141), soft), nullptr)
        << "another fade is another image";

    // Asked for every frame: kept.
    for (unsigned i = 0; i < 3 * TintedCopies::kKeepFrames; ++i) {
        copies.endFrame();
        EXPECT_NE(ask(), nullptr);
    }
    // Not asked for in kKeepFrames frames: dropped, and asked for anew.
    for (unsigned i = 0; i <= TintedCopies::kKeepFrames; ++i) copies.endFrame();
    EXPECT_EQ(copies.imageCount(), 0u);
    // Many quads of one frame sharing a look: made for the last of the first few.
    for (int i = 1; i < TintedCopies::kAsksInAFrame; ++i) EXPECT_EQ(ask(), nullptr);
    EXPECT_NE(ask(), nullptr);
}

TEST_F(TintedCopiesTest, NewPixelsAGoneTextureAndTheBudgetLetImagesGo) {
    // Asked for in one frame and the next: made on the second frame's ask.
    auto twoFrames = [&](int w = 15, int h = 12) {
        ask(w, h);
        copies.endFrame();
        return ask(w, h);
    };
    ASSERT_NE(twoFrames(), nullptr);
    texture->setImage(gradient(10, 8));  // a new version of the pixels
    EXPECT_EQ(ask(), nullptr) << "made from the old pixels";
    copies.endFrame();
    ASSERT_NE(ask(), nullptr);

    copies.forget(texture.get());
    EXPECT_EQ(copies.imageCount(), 0u);
    EXPECT_EQ(ask(), nullptr);

    // Bigger than the whole budget: never made, and nothing else is lost for it.
    ASSERT_NE(twoFrames(), nullptr);
    const int side = 1040;
    ASSERT_GT(std::int64_t(side) * side, TintedCopies::kPixelBudget);
    EXPECT_EQ(twoFrames(side, side), nullptr);
    EXPECT_EQ(copies.imageCount(), 1u);

    // A source outside the image is never made.
    const PixelRect outside{4, 0, 10, 8};
    copies.find(texture.get(), outside, 15, 12, fade, soft);
    copies.endFrame();
    EXPECT_EQ(copies.find(texture.get(), outside, 15, 12, fade, soft), nullptr);
}

}  // namespace
