// Node transforms, conversions, z-order, display cascading and ownership.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

class NodeTest : public enginetest::DirectorTest {};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// A parent at (100, 200) scaled by 2 holding a 40 x 20 child at (10, 20), anchored in its middle.
struct Pair {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Pair() {
        parent->setPosition(100, 200);
        parent->setScale(2);
        child->setContentSize(Size(40, 20));
        child->setAnchorPoint(Vec2(0.5f, 0.5f));
        child->setPosition(10, 20);
        parent->addChild(child);
    }
};

TEST_F(NodeTest, WorldConversionFollowsPositionAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        Vec2 local;
        Vec2 world;
    };
    const Case cases[] = {
        // Unrotated: the anchor (20, 10) sits on (10, 20), so local (0, 0) is (-10, 10) in the
        // parent, which is scaled by 2 and moved to (100, 200).
        {"plain origin", [](Node*) {}, {0, 0}, {80, 220}},
        {"plain corner", [](Node*) {}, {40, 20}, {160, 260}},
        // 90 degrees clockwise: local +x points down, local +y points right.
        {"rotated origin", [](Node* c) { c->setRotation(90); }, {0, 0}, {100, 280}},
        {"rotated corner", [](Node* c) { c->setRotation(90); }, {40, 20}, {140, 200}},
        {"rotated x axis", [](Node* c) { c->setRotation(90); }, {30, 10}, {120, 220}},
        // Non-uniform scale around the anchor.
        {"scaled x only", [](Node* c) { c->setScale(3, 1); }, {0, 0}, {0, 220}},
        {"scale z is not drawn", [](Node* c) { c->setScaleZ(5); }, {40, 20}, {160, 260}},
        {"anchor at origin", [](Node* c) { c->setAnchorPoint(Vec2::ZERO); }, {0, 0}, {120, 240}},
    };
    for (const Case& c : cases) {
        Pair pair;
        c.setup(pair.child);
        Vec2 world = pair.child->convertToWorldSpace(c.local);
        expectNear(world, c.world, c.name);
        expectNear(pair.child->convertToNodeSpace(world), c.local, std::string(c.name) + " back");
    }
}

TEST_F(NodeTest, AnchorRelativeConversionsAndBoundingBox) {
    Pair pair;
    pair.child->setRotation(90);
    expectNear(pair.child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(120, 240), "anchor to world");
    expectNear(pair.child->convertToNodeSpaceAR(Vec2(120, 240)), Vec2::ZERO, "world to anchor");
    // The rotated 40 x 20 box stands 20 wide and 40 high around (10, 20).
    Rect box = pair.child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-3);
    EXPECT_NEAR(box.getMinY(), 0, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    EXPECT_TRUE(box.containsPoint(Vec2(19.99f, 39.99f)));
    EXPECT_FALSE(box.containsPoint(Vec2(20.01f, 20)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Vec2(10, 10)));  // edges are inside
}

TEST_F(NodeTest, ChildrenSortByZThenByOrderOfAdding) {
    RefPtr<Node> parent = Node::create();
    std::vector<Node*> made;
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        made.push_back(n);
    };
    add("a", 0);
    add("b", -1);
    add("c", 0);
    add("d", 1);
    add("e", 0);
    auto names = [&] {
        std::string s;
        for (Node* n : parent->getChildren()) s += n->getName();
        return s;
    };
    EXPECT_EQ(names(), "baced");
    // Re-setting the same z changes nothing; a new z puts the node after its new equals.
    made[0]->setLocalZOrder(0);
    EXPECT_EQ(names(), "baced");
    made[0]->setLocalZOrder(1);
    EXPECT_EQ(names(), "bceda");
    EXPECT_EQ(parent->getChildByName("c"), made[2]);

    // Drawing follows the same order, with z < 0 below the parent itself.
    parent->removeAllChildren();
    LayerColor* under = LayerColor::create(Color4B(1, 0, 0, 255), 10, 10);
    LayerColor* over = LayerColor::create(Color4B(2, 0, 0, 255), 10, 10);
    LayerColor* self = LayerColor::create(Color4B(3, 0, 0, 255), 10, 10);
    self->addChild(over, 0);
    self->addChild(under, -1);
    DrawList list;
    self->visit(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.quads()[0].color.r, 1);
    EXPECT_EQ(list.quads()[1].color.r, 3);
    EXPECT_EQ(list.quads()[2].color.r, 2);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(200);
    grandchild->setOpacity(255);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);  // plain nodes do not cascade by default

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 * 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100);

    // Changes travel down; a node taken out gets its own opacity back.
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200);

    parent->setColor(Color3B(255, 128, 0));
    parent->setCascadeColorEnabled(true);
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 0);

    // Sprites cascade opacity to what hangs on them.
    RefPtr<Sprite> sprite = Sprite::create();
    Node* badge = Node::create();
    sprite->addChild(badge);
    sprite->setOpacity(51);
    EXPECT_EQ(badge->getDisplayedOpacity(), 51);
}

TEST_F(NodeTest, RemovedChildLivesUntilThePoolDrains) {
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    RefPtr<Node> parent = Node::create();
    auto* child = new Watched();
    child->gone = &gone;
    parent->addChild(child);
    child->release();  // the parent holds the only reference now
    ASSERT_EQ(child->referenceCount(), 1);

    child->removeFromParent();
    EXPECT_FALSE(gone);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    AutoreleasePool::instance().drain();
    EXPECT_TRUE(gone);
}

TEST_F(NodeTest, AddingRefusesSecondParentsAndCycles) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    child->addChild(a.get());  // a is child's ancestor
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

}  // namespace
