/*
 * Drives buttons loaded from a layout file with synthetic touches and checks which events they
 * report, how they look while held, and which touches fall through to the layer behind. SetUp
 * builds the scene and hooks a recorder to each named button; a test then calls touch(), which
 * queues one phase and steps a frame, and reads the outcome from heard_ and layerTouches_. Since
 * the layer claims whatever reaches it, its counter shows that no button took a touch. Tests look
 * buttons up by name through layout_, so that lookup works even while the layout is off the scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/SceneTestSupport.h"

namespace eng {
namespace {

using ui::TouchEventType;

// One callback as it arrived. `highlighted` is sampled inside the callback, so a test can tell
// whether the look changed before or after the handler ran.
struct Heard {
    Ref* sender;
    TouchEventType type;
    bool highlighted;
};

// A menu-like screen: a layer that claims and swallows every touch, holding a layout with
// buttons drawn above it.
class ButtonTest : public scene_testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePng("gameui/ok.png", 100, 40, Color4B(0, 200, 0, 255));
        writePng("gameui/ok_down.png", 100, 40, Color4B(0, 100, 0, 255));
        writePng("gameui/plain.png", 80, 80, Color4B(200, 0, 0, 255));
        // Image names carry no folder because gameui is one of the fixture's search folders. Only
        // btnOk has a pressed image, so the others show a press by zooming. "under" and "over"
        // share one spot and differ in z alone.
        writeText("gameui/menu.csb", R"({
          "format": "brisel-layout", "version": 1, "size": [720, 1280],
          "root": {"type": "Node", "children": [
            {"type": "Button", "name": "btnOk", "position": [360, 640],
             "normal": "ok.png", "pressed": "ok_down.png"},
            {"type": "Button", "name": "btnPlain", "position": [100, 100], "normal": "plain.png"},
            {"type": "Button", "name": "btnOff", "position": [600, 100], "normal": "plain.png",
             "enabled": false},
            {"type": "Node", "name": "hidden", "visible": false, "children": [
              {"type": "Button", "name": "btnHidden", "position": [600, 1000], "normal": "plain.png"}
            ]},
            {"type": "Button", "name": "under", "position": [360, 300], "normal": "plain.png"},
            {"type": "Button", "name": "over", "position": [360, 300], "normal": "plain.png", "z": 5}
          ]}
        })");
        Scene* scene = Scene::create();
        layer_ = Layer::create();
        scene->addChild(layer_);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Returning true claims the touch, which makes the count rise once per press that gets
        // past the buttons, not once per phase.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++layerTouches_;
            return true;
        };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                         layer_);
        layout_ = LayoutReader::load("menu.csb");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use layout_ without checking it.
        ASSERT_TRUE(layout_) << allLogs();
        layer_->addChild(layout_, 40);
        Director::instance().runWithScene(scene);
        for (const char* name : {"btnOk", "btnPlain", "btnOff", "btnHidden", "under", "over"}) {
            auto* b = dynamic_cast<ui::Button*>(ui::findWidget(layout_, name));
            ASSERT_TRUE(b) << name;
            // The recorder files each event under the button's name. It captures the raw button
            // pointer, which is sound because the callback is run by that very button.
            b->addTouchEventListener([this, b](Ref* sender, TouchEventType type) {
                heard_[b->getName()].push_back({sender, type, b->isHighlighted()});
            });
        }
    }

    ui::Button* button(const char* name) {
        return dynamic_cast<ui::Button*>(ui::findWidget(layout_, name));
    }

    // The event is only queued by the first call; the frame step delivers it. Stepping after each
    // phase keeps a press and its release in separate frames.
    void touch(TouchPhase phase, float x, float y) {
        Director::instance().getEventDispatcher().queueTouch(phase, Vec2(x, y));
        step();
    }

    std::vector<TouchEventType> types(const char* name) {
        std::vector<TouchEventType> out;
        for (const auto& h : heard_[name]) out.push_back(h.type);
        return out;
    }

    Layer* layer_ = nullptr;
    Node* layout_ = nullptr;
    int layerTouches_ = 0;
    std::map<std::string, std::vector<Heard>> heard_;
};

TEST_F(ButtonTest, PressMoveReleaseInsideDeliversBeganMovedEndedWithThePressedLook) {
    ui::Button* ok = button("btnOk");
    Texture* normal = ok->getCurrentTexture();
    ASSERT_TRUE(normal);

    touch(TouchPhase::Began, 360, 640);
    EXPECT_EQ(ok->getCurrentTexture()->getPath().find("ok_down.png") != std::string::npos, true);
    EXPECT_FLOAT_EQ(ok->getCurrentZoom(), 1.0f) << "a pressed image, no zoom";
    // btnOk is 100 x 40 and centred on (360, 640), so it covers x 310 to 410 and y 620 to 660.
    // Both this point and the release at (405, 655) are inside.
    touch(TouchPhase::Moved, 400, 650);
    touch(TouchPhase::Ended, 405, 655);

    EXPECT_EQ(types("btnOk"),
              (std::vector{TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::ENDED}));
    for (const auto& h : heard_["btnOk"]) EXPECT_EQ(h.sender, ok);
    // The look is switched before the handler hears of it: already pressed at BEGAN, already
    // normal again at ENDED.
    EXPECT_TRUE(heard_["btnOk"][0].highlighted);
    EXPECT_FALSE(heard_["btnOk"][2].highlighted);
    EXPECT_EQ(ok->getCurrentTexture(), normal) << "back to normal after release";
    EXPECT_EQ(layerTouches_, 0) << "the button above the layer swallowed the touch";
}

TEST_F(ButtonTest, ReleaseOutsideOrCancelGivesCancelledAndTheLookFollowsTheFinger) {
    ui::Button* ok = button("btnOk");
    touch(TouchPhase::Began, 360, 640);
    // Leaving the button does not end the press: it still hears MOVED out here, and only the place
    // of the release decides between ENDED and CANCELED.
    touch(TouchPhase::Moved, 500, 640);  // off the 100 x 40 button
    EXPECT_FALSE(ok->isHighlighted());
    touch(TouchPhase::Moved, 362, 642);
    EXPECT_TRUE(ok->isHighlighted()) << "back inside: pressed again";
    touch(TouchPhase::Moved, 360, 900);
    touch(TouchPhase::Ended, 360, 900);
    EXPECT_EQ(types("btnOk"),
              (std::vector{TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::MOVED,
                           TouchEventType::MOVED, TouchEventType::CANCELED}));

    // A touch cancelled by the system ends in CANCELED even though the finger is still inside the
    // button.
    touch(TouchPhase::Began, 360, 640);
    touch(TouchPhase::Cancelled, 360, 640);
    EXPECT_EQ(types("btnOk").back(), TouchEventType::CANCELED);
    EXPECT_FALSE(ok->isHighlighted());
}

TEST_F(ButtonTest, WithoutAPressedImageTheButtonGrowsWhileHeld) {
    ui::Button* plain = button("btnPlain");
    touch(TouchPhase::Began, 100, 100);
    // The zoom of a held button is kept apart from the node's scale, so a scale set by the game
    // survives a press.
    EXPECT_FLOAT_EQ(plain->getCurrentZoom(), 1.1f);
    EXPECT_FLOAT_EQ(plain->getScale(), 1.0f) << "the node's own scale is the game's";
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_FLOAT_EQ(plain->getCurrentZoom(), 1.0f);
    EXPECT_EQ(types("btnPlain").back(), TouchEventType::ENDED);
}

TEST_F(ButtonTest, TouchesMissDisabledHiddenAndUntouchableButtonsAndReachTheLayer) {
    struct Case {
        const char* label;
        Vec2 at;
    };
    button("btnPlain")->setTouchEnabled(false);
    // Each point but the first and last is the centre of a button that would take the touch in its
    // normal state. The last is at x 410.5, half a unit past btnOk's right edge at 410.
    const Case cases[] = {
        {"empty area", {700, 1270}},
        {"disabled button", {600, 100}},
        {"button under a hidden parent", {600, 1000}},
        {"touch-disabled button", {100, 100}},
        {"edge of the button, just outside", {360 + 50.5f, 640}},
    };
    for (const auto& c : cases) {
        // Comparing with the count just before the press requires exactly one more layer touch per
        // case, so a failure is pinned to its own label.
        int before = layerTouches_;
        touch(TouchPhase::Began, c.at.x, c.at.y);
        touch(TouchPhase::Ended, c.at.x, c.at.y);
        EXPECT_EQ(layerTouches_, before + 1) << c.label;
    }
    for (const char* name : {"btnOk", "btnPlain", "btnOff", "btnHidden"})
        EXPECT_TRUE(heard_[name].empty()) << name;

    // The same point now works, which shows that the disabled state alone had let the earlier
    // touch through.
    button("btnOff")->setEnabled(true);
    touch(TouchPhase::Began, 600, 100);
    touch(TouchPhase::Ended, 600, 100);
    EXPECT_EQ(types("btnOff"), (std::vector{TouchEventType::BEGAN, TouchEventType::ENDED}));
}

TEST_F(ButtonTest, TheButtonDrawnOnTopIsAskedFirst) {
    // Both buttons cover x 320 to 400 and y 260 to 340. "over" has z 5 against 0, and by
    // swallowing the touch it leaves "under" with no events at all.
    touch(TouchPhase::Began, 360, 300);
    touch(TouchPhase::Ended, 360, 300);
    EXPECT_EQ(types("over"), (std::vector{TouchEventType::BEGAN, TouchEventType::ENDED}));
    EXPECT_TRUE(heard_["under"].empty());
}

TEST_F(ButtonTest, AHandlerMayRemoveItsOwnLayoutAndButtonsComeBackAfterReAdding) {
    ui::Button* ok = button("btnOk");
    // The layout leaves the scene in the middle of dispatching the touch to one of its own
    // buttons, so the dispatcher must cope with listeners vanishing under it.
    ok->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) layout_->removeFromParent();
    });
    RefPtr<Node> keep = layout_;  // held here only to re-add it below
    touch(TouchPhase::Began, 360, 640);
    touch(TouchPhase::Ended, 360, 640);
    EXPECT_EQ(layout_->getParent(), nullptr);

    // Removed with cleanup, its listeners went; added again, the buttons take touches again.
    layer_->addChild(layout_, 40);
    // btnPlain is used here because btnOk's handler would take the layout off again on release.
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(types("btnPlain"), (std::vector{TouchEventType::BEGAN, TouchEventType::ENDED}));

    // And a button destroyed while its touch is held leaves no dangling listener behind.
    touch(TouchPhase::Began, 100, 100);
    ASSERT_TRUE(button("btnPlain")->isHighlighted());
    layout_->removeFromParent();
    EXPECT_FALSE(button("btnPlain")->isHighlighted()) << "off the stage, the press is let go";
    // Dropping this reference lets the layout go, so the raw layout_ must be cleared with it;
    // button() would otherwise search a dead tree.
    keep = nullptr;
    layout_ = nullptr;
    step();
    // The rest of the held touch arrives with its button gone. Nothing is asserted: the test
    // passes if delivery does not touch the destroyed button.
    touch(TouchPhase::Moved, 110, 100);
    touch(TouchPhase::Ended, 110, 100);
}

}  // namespace
}  // namespace eng
