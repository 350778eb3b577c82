// A small game driven headless through the director alone: a menu with a play button, a fade
// to a board whose piece slides in once the fade is over, the back key to quit. Exercises
// input, scheduling, actions, scene switching and drawing together, frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/sdl/SdlRenderer.h"

using namespace eng;

namespace {

struct Story {
    std::vector<std::string> events;
    int pulses = 0;
    Sprite* piece = nullptr;
};

// The board: dark red, a piece that slides in from the right when the fade has ended, and the
// back key to quit.
struct BoardScene : Scene {
    Story* story = nullptr;
    bool init() override {
        if (!Scene::init()) return false;
        addChild(LayerColor::create(Color4B(120, 0, 0, 255)));
        piece_ = Sprite::createWithTexture(Texture::create(Image(40, 40, Color4B::WHITE)));
        piece_->setPosition(900, 640);
        addChild(piece_);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode code, Event*) {
            if (code == KeyCode::Back) {
                story->events.push_back("back");
                Director::instance().end();
            }
        };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                         this);
        return true;
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        story->piece = piece_;
        piece_->runAction(
            Sequence::create({EaseExponentialOut::create(MoveTo::create(0.3f, Vec2(360, 640))),
                              CallFunc::create([this] { story->events.push_back("landed"); })}));
    }
    ~BoardScene() override { story->events.push_back("board gone"); }
    Sprite* piece_ = nullptr;
};

Scene* makeMenu(Story* story) {
    Scene* menu = Scene::create();
    menu->addChild(LayerColor::create(Color4B(0, 0, 160, 255)));
    Sprite* play = Sprite::createWithTexture(Texture::create(Image(200, 100, Color4B::WHITE)));
    play->setPosition(360, 640);
    menu->addChild(play);
    menu->schedule([story](float) { ++story->pulses; }, 0.1f, "pulse");

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [play](Touch* t, Event*) {
        return play->getBoundingBox().containsPoint(t->getLocation());
    };
    touch->onTouchEnded = [story](Touch*, Event*) {
        story->events.push_back("play");
        auto* board = new BoardScene();
        board->story = story;
        board->init();
        board->autorelease();
        Director::instance().replaceSceneWithFade(board, 0.36f);
    };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, play);
    return menu;
}

class EngineScenarioTest : public enginetest::DirectorTest {
protected:
    Story story;  // outlives the scenes
};

TEST_F(EngineScenarioTest, MenuToBoardAndQuit) {
    View* view = View::create("phone", Size(180, 320));
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
    director().setOpenGLView(view);
    auto renderer = SdlRenderer::createHeadless(180, 320);
    ASSERT_NE(renderer, nullptr);
    director().setRenderer(renderer.get());
    director().runWithScene(makeMenu(&story));
    auto& input = director().getEventDispatcher();

    frames(30);
    EXPECT_EQ(story.pulses, 5);
    EXPECT_EQ(renderer->readPixel(90, 160), Color4B::WHITE);  // the play button
    EXPECT_EQ(renderer->readPixel(5, 5), Color4B(0, 0, 160, 255));

    // A tap beside the button does nothing; a tap on it starts the fade.
    input.queueTouch(TouchPhase::Began, Vec2(50, 50));
    input.queueTouch(TouchPhase::Ended, Vec2(50, 50));
    frames(1);
    EXPECT_TRUE(story.events.empty());
    input.queueTouch(TouchPhase::Began, Vec2(400, 660));
    input.queueTouch(TouchPhase::Ended, Vec2(400, 660));
    frames(1);
    EXPECT_EQ(story.events, std::vector<std::string>{"play"});
    EXPECT_TRUE(director().isInTransition());

    // Half-way the menu is gone and its callbacks with it; the piece waits for the end.
    int pulsesAtSwitch = 0;
    for (int i = 0; i < 11; ++i) frames(1);
    EXPECT_NE(dynamic_cast<BoardScene*>(director().getRunningScene()), nullptr);
    pulsesAtSwitch = story.pulses;
    EXPECT_EQ(story.piece, nullptr);
    frames(11);
    ASSERT_NE(story.piece, nullptr);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(story.pulses, pulsesAtSwitch);

    frames(18);  // 0.3 s
    EXPECT_EQ(story.events, (std::vector<std::string>{"play", "landed"}));
    EXPECT_EQ(story.piece->getPosition(), Vec2(360, 640));
    EXPECT_EQ(renderer->readPixel(90, 160), Color4B::WHITE);  // the piece, where it landed
    EXPECT_EQ(renderer->readPixel(5, 5), Color4B(120, 0, 0, 255));

    input.queueKey(KeyCode::Back, true);
    input.queueKey(KeyCode::Back, false);
    frames(1);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(story.events, (std::vector<std::string>{"play", "landed", "back", "board gone"}));
}

}  // namespace
