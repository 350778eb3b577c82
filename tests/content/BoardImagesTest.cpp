// Board images fit the geometry the boards are drawn with, and banners fit the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/square/SquareBoardGeometry.h"
#include "boards/square/SquareBoardLayer.h"
#include "boards/square/SquareShapeMeasures.h"
#include "content/ContentFixture.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace content_testing {
namespace {

const eng::Image& image(const std::string& name) {
    eng::Texture* t = eng::TextureCache::instance().addImage(name);
    static const eng::Image none;
    EXPECT_TRUE(t) << name;
    return t ? t->getImage() : none;
}

class BoardImagesTest : public ContentFixture {};

TEST_F(BoardImagesTest, CellImagesFitTheirPitch) {
    struct Case {
        const char* name;
        int width, height;
    };
    // Square cells touch at a 70-unit pitch; the pop-up digits are cut as 28 x 34 cells.
    for (const Case& c : {Case{"fangk.png", 70, 70}, Case{"fangk_ground.png", 70, 70},
                          Case{"fangk_tx.png", 70, 70}, Case{"jiahao_shuzi_28034.png", 280, 34}}) {
        const eng::Image& img = image(c.name);
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
    }
    // Hexagons: 80 apart in a row, rows 68 apart; the fill is drawn over the ground from its
    // corner, so both (and the piece shadow) must have one size.
    const eng::Image& ground = image("lbx_fangkground.png");
    EXPECT_EQ(ground.width, 80);
    EXPECT_GE(ground.height, 68);
    EXPECT_LE(ground.height, 96);  // a pointy hexagon for a 68 row pitch is about 91 tall
    for (const char* name : {"lbx_fangk.png", "shadow.png"}) {
        EXPECT_EQ(image(name).width, ground.width) << name;
        EXPECT_EQ(image(name).height, ground.height) << name;
    }
}

// Where the empty hexagon shows, the fill must cover it, or a rim of the ground would peek out
// around every placed cell.
TEST_F(BoardImagesTest, HexFillCoversItsGround) {
    const eng::Image& ground = image("lbx_fangkground.png");
    const eng::Image& fill = image("lbx_fangk.png");
    ASSERT_EQ(ground.width, fill.width);
    ASSERT_EQ(ground.height, fill.height);
    int uncovered = 0;
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x)
            if (ground.pixelAt(x, y).a > 128 && fill.pixelAt(x, y).a < 128) ++uncovered;
    EXPECT_EQ(uncovered, 0);
}

// The cross cell of the gem board must not pass for an ordinary block.
TEST_F(BoardImagesTest, CrossCellIsClearlyDifferentFromABlock) {
    const eng::Image& block = image("fangk.png");
    const eng::Image& cross = image("fangk_tx.png");
    ASSERT_EQ(block.width, cross.width);
    long diff = 0, count = 0;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const eng::Color4B a = block.pixelAt(x, y), b = cross.pixelAt(x, y);
            if (a.a < 200 || b.a < 200) continue;
            diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ++count;
        }
    ASSERT_GT(count, 0);
    EXPECT_GT(diff / count, 90) << "mean colour difference per pixel";
}

// Full-screen images are centred and not scaled: they must cover tall phones (fixed width,
// 720 x 1560 at 19.5:9) and 4:3 tablets (fixed height, 960 x 1280). The overlay mask is scaled
// by H / 128 and must then cover the width as well.
TEST_F(BoardImagesTest, FullScreenImagesCoverEveryScreenShape) {
    for (const char* name : {"YX_BG.jpg", "LBX_ground.jpg"}) {
        EXPECT_GE(image(name).width, 960) << name;
        EXPECT_GE(image(name).height, 1560) << name;
    }
    const eng::Image& mask = image("layermask.png");
    EXPECT_EQ(mask.height, 128);
    EXPECT_GE(mask.width * 1280 / 128, 960);
}

// The shelf drawn into the square boards' background holds every waiting piece: each corner
// of the piece's cells, at every slot a piece rests in (a fresh game's and after a placement),
// lies on the shelf's darker ground and not on the lighter background around it. Positions come
// from the game's own slot layout and shape measures; the image is centred on the screen.
TEST_F(BoardImagesTest, ShelfHoldsEveryWaitingPiece) {
    const eng::Image& bg = image("YX_BG.jpg");
    ASSERT_FALSE(bg.empty());
    auto luma = [&](float dx, float dy) {  // design units from the screen's centre, y up
        eng::Color4B c = bg.pixelAt(static_cast<int>(std::lround(bg.width / 2.0f + dx)),
                                    static_cast<int>(std::lround(bg.height / 2.0f - dy)));
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    const eng::Size visible(720, 1280);
    const eng::Vec2 centre(visible.width / 2, visible.height / 2);
    const eng::Vec2 slot = slotCentreFor(visible) - centre;
    const float shelf = luma(slot.x, slot.y);
    // Outside, a little below the shelf's old lower edge: the lighter background.
    ASSERT_GT(luma(slot.x, slot.y - 170), shelf + 4) << "no darker shelf around the slots";

    BriselPuzzlePendingTileManager catalogue;
    catalogue.init();
    const SquareBoardSettings settings;
    const SlotLayout layouts[] = {settings.freshSlots, settings.playedSlots};
    const float half = 35.0f * kSlotScale;  // half a cell
    for (int g = 0; g < catalogue.groupCount(); ++g) {
        for (int v = 0; v < catalogue.variantCount(g); ++v) {
            const SquarePendingTile* tile = catalogue.getTiles(g, v);
            ASSERT_TRUE(tile);
            SquareShapeMeasures m;
            m.measure(*tile);
            for (const SlotLayout& layout : layouts) {
                for (int k = 0; k < 3; ++k) {
                    const eng::Rect r = layout.rect(slot, k);
                    const eng::Vec2 home = eng::Vec2(r.getMidX(), r.getMidY()) - m.getOrginPos();
                    for (int i = 0; i < kShapeSize; ++i) {
                        for (int j = 0; j < kShapeSize; ++j) {
                            if (tile->mask[i][j] <= 0) continue;
                            const eng::Vec2 c = home + m.getPointByRowCol(i, j) * kSlotScale;
                            for (float sx : {-half, half}) {
                                for (float sy : {-half, half}) {
                                    SCOPED_TRACE(testing::Message()
                                                 << "shape " << g << "/" << v << " in slot " << k
                                                 << ", corner " << c.x + sx << ", " << c.y + sy);
                                    EXPECT_LE(luma(c.x + sx, c.y + sy), shelf + 3);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

class BannerTest : public ContentFixture {};

// Praise banners grow to scale 1.5 at the centre of a 720-wide screen; the new-best
// animation plays at the centre too, at scale 1: no part of it may get wider than the screen.
TEST_P(BannerTest, BannersFitTheScreenAtTheirLargest) {
    for (int e = 2; e <= 5; ++e) {
        const std::string name = "fk_" + std::to_string(e) + ".png";
        EXPECT_LE(image(name).width * 1.5, 720 + 1e-3) << name;
    }
    ASSERT_TRUE(
        eng::ArmatureDataManager::instance().addArmatureFileInfo("juesAnimation.ExportJson"));
    auto data = eng::ArmatureDataManager::instance().getArmatureData("juesAnimation");
    ASSERT_TRUE(data);
    for (const char* movement : {"Animation1", "Animation2"}) {
        eng::RefPtr<eng::Armature> armature = eng::Armature::create("juesAnimation");
        ASSERT_TRUE(armature);
        armature->getAnimation()->play(movement);
        const eng::MovementData* m = data->movement(movement);
        ASSERT_TRUE(m);
        for (int f = 0; f <= m->duration; ++f) {
            armature->update(1.0f / data->frameRate);
            for (const auto& bone : data->bones) {
                const std::string& file = armature->getBonePose(bone.name)->image;
                if (file.empty() || armature->getBoneOpacity(bone.name) == 0) continue;
                const eng::AffineTransform t = armature->getBoneTransform(bone.name);
                const float width = image(file).width * std::hypot(t.a, t.b);
                EXPECT_LE(width, 720.0f) << movement << " frame " << f << " bone " << bone.name;
            }
        }
    }
}

// A banner's glow and sparkles fade out inside its image: a glow cut off by the edge (or by the
// outline's own tight image) shows as a box, a sparkle cut off as half a star.
TEST_P(BannerTest, BannersAreClearAlongTheirEdges) {
    for (int e = 2; e <= 5; ++e) {
        const std::string name = "fk_" + std::to_string(e) + ".png";
        const eng::Image& banner = image(name);
        int most = 0;
        for (int x = 0; x < banner.width; ++x) {
            most = std::max(
                {most, int(banner.pixelAt(x, 0).a), int(banner.pixelAt(x, banner.height - 1).a)});
        }
        for (int y = 0; y < banner.height; ++y) {
            most = std::max(
                {most, int(banner.pixelAt(0, y).a), int(banner.pixelAt(banner.width - 1, y).a)});
        }
        EXPECT_LE(most, 8) << name << " is drawn up to its edge";
    }
}

// The rows of a button holding its white label: pixels bright and nearly grey, two or more a row.
int labelRows(const eng::Image& button) {
    int rows = 0;
    for (int y = 0; y < button.height; ++y) {
        int lit = 0;
        for (int x = 0; x < button.width; ++x) {
            const eng::Color4B c = button.pixelAt(x, y);
            const int low = std::min({c.r, c.g, c.b});
            const int high = std::max({c.r, c.g, c.b});
            lit += c.a > 200 && low > 190 && high - low < 45;
        }
        rows += lit > 1;
    }
    return rows;
}

// The rate prompt's two answers are written at one size: neither looks the lesser.
TEST_P(BannerTest, TheRatePromptsAnswersShareOneTextSize) {
    const int yes = labelRows(image("btn_rate_yes.png"));
    const int no = labelRows(image("btn_rate_no.png"));
    EXPECT_GT(yes, 10);
    EXPECT_NEAR(yes, no, 1) << "the labels are " << yes << " and " << no << " rows high";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, BannerTest, ::testing::Values("ui_en", "ui_cn"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace content_testing
