/*
 * Builds a small scene tree by hand and checks what collectSceneContents reads from it: the shown
 * overlays' names and the named widgets, in drawing order. Two helpers make the named nodes; the
 * test places them at chosen depths, collects into a StateDump and compares names, order,
 * visibility and rectangles. Nodes are added out of depth order, so a result in insertion order
 * would fail.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "shell/StateCollector.h"

namespace shell {
namespace {

eng::ui::Widget* widget(const char* name, float x, float y, float w, float h) {
    eng::ui::Widget* node = eng::ui::Widget::create();
    node->setName(name);
    // With the anchor at (0, 0) the position is the rectangle's own x and y, with no part of the
    // size to subtract in the expected numbers.
    node->setAnchorPoint(eng::Vec2(0, 0));
    node->setContentSize({w, h});
    node->setPosition(x, y);
    return node;
}

eng::Layer* layer(const char* name) {
    eng::Layer* node = eng::Layer::create();
    node->setName(name);
    return node;
}

TEST(StateCollector, OverlaysAndWidgetsInDrawingOrderWithWorldRectangles) {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::Layer* board = layer("board");
    board->setPosition(100, 50);
    board->setScale(2);
    board->addChild(widget("btn_pause", 10, 20, 30, 40));
    scene->addChild(board, 0);

    eng::Layer* pause = layer("pause");
    scene->addChild(pause, 1000);
    pause->addChild(widget("btn_resume", 0, 0, 8, 8), 40);
    // Drawn before its parent: it lists before the pause layer's own entry.
    eng::Layer* desc = layer("desc");
    pause->addChild(desc, -1);

    eng::Layer* rate = layer("rate");
    rate->setVisible(false);  // not shown: not an open overlay; its widget is listed as hidden
    rate->addChild(widget("btn_yes", 1, 2, 3, 4));
    scene->addChild(rate, 500);

    eng::Node* plain = eng::Node::create();
    plain->setName("over");  // named like an overlay; order by z, not by adding
    scene->addChild(plain, 10);
    scene->addChild(widget("", 0, 0, 1, 1));  // unnamed widgets are not listed

    StateDump dump;
    collectSceneContents(scene.get(), dump);
    EXPECT_EQ(dump.overlays, (std::vector<std::string>{"over", "desc", "pause"}));
    ASSERT_EQ(dump.widgets.size(), 3u);
    const WidgetState& pauseButton = dump.widgets[0];
    EXPECT_EQ(pauseButton.name, "btn_pause");
    // The parent's offset and scale both count: x is 100 + 2 * 10 = 120, y is 50 + 2 * 20 = 90,
    // and the 30 x 40 size doubles to 60 x 80.
    EXPECT_FLOAT_EQ(pauseButton.x, 120);
    EXPECT_FLOAT_EQ(pauseButton.y, 90);
    EXPECT_FLOAT_EQ(pauseButton.width, 60);
    EXPECT_FLOAT_EQ(pauseButton.height, 80);
    EXPECT_TRUE(pauseButton.visible);
    EXPECT_EQ(dump.widgets[1].name, "btn_yes");
    EXPECT_FALSE(dump.widgets[1].visible);
    EXPECT_EQ(dump.widgets[2].name, "btn_resume");
    EXPECT_TRUE(dump.widgets[2].visible);

    StateDump empty;
    collectSceneContents(nullptr, empty);
    EXPECT_TRUE(empty.overlays.empty());
    EXPECT_TRUE(empty.widgets.empty());
    // The test's own reference goes first, so it no longer holds the scene when the pool is
    // drained.
    scene = nullptr;
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace shell
