// Widgets sit where a player expects them and where the game's placement rules keep them usable.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ContentFixture.h"
#include "content/ContentManifest.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"

namespace content_testing {
namespace {

// The node's content rectangle in the layout root's space (the root is at the origin, unscaled).
eng::Rect rectInRoot(eng::Node* node) {
    const eng::Size s = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(s.width, s.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

bool inside(const eng::Rect& r, const eng::Rect& bounds) {
    return r.getMinX() >= bounds.getMinX() - 0.5f && r.getMaxX() <= bounds.getMaxX() + 0.5f &&
           r.getMinY() >= bounds.getMinY() - 0.5f && r.getMaxY() <= bounds.getMaxY() + 0.5f;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class PlacementTest : public ContentFixture {};

// Every named widget is on the layout, and no two buttons share touch area (a tap near one
// would trigger the other).
TEST_P(PlacementTest, WidgetsStayOnTheLayoutAndButtonsDoNotOverlap) {
    for (const auto& spec : layouts()) {
        SCOPED_TRACE(spec.file);
        eng::RefPtr<eng::Node> root = eng::LayoutReader::load(spec.file);
        ASSERT_TRUE(root);
        const eng::Rect bounds(0, 0, root->getContentSize().width, root->getContentSize().height);
        std::vector<std::pair<std::string, eng::Rect>> buttons;
        for (const auto& widget : spec.widgets) {
            eng::ui::Widget* w = eng::ui::findWidget(root, widget.name);
            ASSERT_TRUE(w) << widget.name;
            const eng::Rect r = rectInRoot(w);
            EXPECT_GT(r.size.width * r.size.height, 0.0f) << widget.name << " has no area";
            EXPECT_TRUE(inside(r, bounds)) << widget.name << " reaches off the layout";
            if (widget.kind == Kind::Button) buttons.emplace_back(widget.name, r);
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second))
                    << buttons[i].first << " and " << buttons[j].first << " overlap";
    }
}

// The menu lowers "Image_3" by 140 on screens that are not tall: it must stay clear of the
// caption under it and on screen in both cases.
TEST_P(PlacementTest, MenuTitleFitsOnOrdinaryAndTallScreens) {
    eng::RefPtr<eng::Node> root = eng::LayoutReader::load("start.csb");
    ASSERT_TRUE(root);
    eng::ui::Widget* title = eng::ui::findWidget(root, "Image_3");
    eng::ui::Widget* caption = eng::ui::findWidget(root, "Image_mode");
    ASSERT_TRUE(title && caption);
    const eng::Rect tall = rectInRoot(title);
    const eng::Rect ordinary(tall.origin.x, tall.origin.y - 140, tall.size.width, tall.size.height);
    EXPECT_TRUE(inside(tall, eng::Rect(0, 0, 720, 1280)));
    EXPECT_GT(ordinary.getMinY(), rectInRoot(caption).getMaxY()) << "title covers the caption";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlacementTest, ::testing::Values("ui_en", "ui_cn"),
                         [](const auto& info) { return info.param; });

// The board screen moves "btnprev" to keep 64 units from the right edge and "btnreplay" 64 from
// the left: authored at x 656 and 64. Both, and the score panel with its labels, sit above the
// top row of either board, so that they never cover a cell.
TEST_F(PlacementTest, BoardScreenButtonsSitInTheTopCornersAboveTheBoards) {
    eng::RefPtr<eng::Node> root = eng::LayoutReader::load("game.csb");
    ASSERT_TRUE(root);
    auto* pause = eng::ui::findWidget(root, "btnprev");
    auto* menu = eng::ui::findWidget(root, "btnreplay");
    auto* rank = eng::ui::findWidget(root, "rank");
    ASSERT_TRUE(pause && menu && rank);
    EXPECT_FLOAT_EQ(pause->getPositionX(), 656);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 64);

    // Top edges of the boards in layout units: square cells of 70 around y 1052; hexagon cells
    // as tall as their image around y 995.
    const float squareTop = 1052 + 35;
    auto* hexCell = eng::TextureCache::instance().addImage("lbx_fangkground.png");
    ASSERT_TRUE(hexCell);
    const float hexTop = 995 + hexCell->getHeight() / 2.0f;
    for (auto* w : {static_cast<eng::Node*>(pause), static_cast<eng::Node*>(menu),
                    static_cast<eng::Node*>(rank)}) {
        SCOPED_TRACE(w->getName());
        EXPECT_GE(rectInRoot(w).getMinY(), std::max(squareTop, hexTop));
        EXPECT_GT(rectInRoot(w).getMinY(), 1280 - 220) << "not near the top";
    }
    // The labels move with the panel on tall screens: they are inside it.
    for (const char* label : {"curScore", "maxScore_dongri"}) {
        auto* w = eng::ui::findWidget(rank, label);
        ASSERT_TRUE(w) << label << " is not inside \"rank\"";
        EXPECT_TRUE(inside(rectInRoot(w), rectInRoot(rank))) << label;
    }
}

// The best score sits beside the crown in the score panel: at eight digits, and grown by the
// 1.2 that tall screens give the labels, it still clears the crown; at eight digits it stays on
// the panel's body (x 20..360, y 24..156 of its image, inside the shadow margin).
TEST_F(PlacementTest, BestScoreHasRoomBesideTheCrown) {
    eng::RefPtr<eng::Node> root = eng::LayoutReader::load("game.csb");
    ASSERT_TRUE(root);
    auto* rank = eng::ui::findWidget(root, "rank");
    ASSERT_TRUE(rank);
    auto* best = dynamic_cast<eng::ui::TextAtlas*>(eng::ui::findWidget(rank, "maxScore_dongri"));
    eng::Node* crown = rank->getChildByName("crown");
    ASSERT_TRUE(best && crown);
    const eng::Rect panel = rectInRoot(rank);
    const eng::Rect body(panel.getMinX() + 20, panel.getMinY() + 24, panel.size.width - 40,
                         panel.size.height - 40);
    for (const char* digits : {"0", "123456", "12345678"}) {
        SCOPED_TRACE(digits);
        best->setString(digits);
        for (float scale : {1.0f, 1.2f}) {
            best->setScale(scale);
            const eng::Rect label = rectInRoot(best);
            EXPECT_FALSE(overlap(label, rectInRoot(crown))) << "at scale " << scale;
            if (scale == 1.0f) {
                EXPECT_TRUE(inside(label, body));
            }
        }
    }
}

// The how-to page pins its close button 10 units inside the window's right edge
// (x = winW / 2 + 360 - width / 2 - 10 in the 720-wide root) and keeps its height.
TEST_F(PlacementTest, HowToCloseButtonStaysOnTheCardWhenPinned) {
    eng::RefPtr<eng::Node> root = eng::LayoutReader::load("desc.csb");
    ASSERT_TRUE(root);
    auto* close = eng::ui::findWidget(root, "Button_1");
    auto* card = eng::ui::findWidget(root, "Image_1");
    ASSERT_TRUE(close && card);
    close->setPositionX(720 - close->getContentSize().width / 2 - 10);
    const eng::Rect r = rectInRoot(close);
    EXPECT_TRUE(inside(r, eng::Rect(0, 0, 720, 1280)));
    EXPECT_GT(r.getMinY(), rectInRoot(card).getMidY()) << "close button is not near the top";
}

}  // namespace
}  // namespace content_testing
