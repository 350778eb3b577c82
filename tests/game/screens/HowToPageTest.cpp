// The how-to page: opened from the main menu, and over the first classic board of an
// installation; a touch anywhere closes it silently, its close button with a click.

#include <memory>

#include "app/AppDelegate.h"
#include "game/app/AppFixture.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/GameDesc.h"

namespace {

using namespace screentest;

using ScreensHowTo = ScreenBoardFixture;

eng::Node* pageIn(eng::Node* scene) {
    return scene != nullptr ? scene->getChildByName("desc") : nullptr;
}

TEST_F(ScreensHowTo, OpensOverTheFirstClassicBoardOfAnInstallationOnly) {
    auto& store = eng::KeyValueStore::instance();
    store.setIntegerForKey("FirstChoose", 0);
    board_ = openBoard();
    eng::Node* page = pageIn(director().getRunningScene());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<GameDesc*>(page), nullptr);
    EXPECT_EQ(store.getIntegerForKey("FirstChoose", 0), 1);

    // The next board, in this run or a later one, opens without it.
    setUpDirector();
    board_ = openBoard();
    EXPECT_EQ(pageIn(director().getRunningScene()), nullptr);
    reopenStore(storePath());
    EXPECT_EQ(eng::KeyValueStore::instance().getIntegerForKey("FirstChoose", 0), 1);
    setUpDirector();
    board_ = openBoard();
    EXPECT_EQ(pageIn(director().getRunningScene()), nullptr);
}

TEST_F(ScreensHowTo, ATouchAnywhereClosesItSilentlyAndReachesNothingBeneath) {
    eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 0);
    board_ = openBoard();
    ASSERT_NE(pageIn(director().getRunningScene()), nullptr);
    audio().clear();
    // On a waiting piece: the page takes the touch, the piece stays where it is.
    const eng::Vec2 onPiece = slotPoint(board_->pendingNodes().at(0));
    testframes::touchAndStep(eng::TouchPhase::Began, onPiece);
    EXPECT_EQ(board_->selectedNode(), nullptr);
    EXPECT_NE(pageIn(director().getRunningScene()), nullptr);  // closes when the touch ends
    testframes::touchAndStep(eng::TouchPhase::Ended, onPiece);
    EXPECT_EQ(pageIn(director().getRunningScene()), nullptr);
    EXPECT_TRUE(audio().of(eng::AudioEventKind::Effect).empty());
    EXPECT_EQ(board_->selectedNode(), nullptr);

    // The board takes touches again.
    dragPiece(board_, 0, 4, 4);
    EXPECT_GT(board_->score(), 0);
}

TEST_F(ScreensHowTo, CloseButtonClosesItWithAClick) {
    eng::KeyValueStore::instance().setIntegerForKey("FirstChoose", 0);
    board_ = openBoard();
    eng::Node* page = pageIn(director().getRunningScene());
    ASSERT_NE(page, nullptr);
    audio().clear();
    ASSERT_TRUE(press(page, "Button_1"));
    EXPECT_EQ(pageIn(director().getRunningScene()), nullptr);
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    EXPECT_EQ(audio().of(eng::AudioEventKind::Effect).size(), 1u);
}

class ScreensHowToFromMenu : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        audio_ = std::make_unique<AudioLog>();
    }
    void TearDown() override {
        audio_.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<AudioLog> audio_;
};

TEST_F(ScreensHowToFromMenu, HowToButtonOpensThePageOverTheMenu) {
    launch();
    eng::Scene* menu = director().getRunningScene();
    ASSERT_EQ(sceneName(), "menu");
    audio_->clear();
    ASSERT_TRUE(press(menu, "btnRank"));
    eng::Node* page = pageIn(menu);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(audio_->effects("button.mp3"), 1);

    // While it is open the menu's buttons are under it: this touch only closes the page.
    ASSERT_TRUE(press(menu, "btnMode1"));
    EXPECT_EQ(pageIn(menu), nullptr);
    EXPECT_EQ(game().gameMode, 0);
    EXPECT_EQ(audio_->effects("button.mp3"), 1);

    // Opened again, and closed with its button.
    ASSERT_TRUE(press(menu, "btnRank"));
    page = pageIn(menu);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(press(page, "Button_1"));
    EXPECT_EQ(pageIn(menu), nullptr);
    EXPECT_EQ(sceneName(), "menu");
}

// A new installation: the first board the menu starts shows the page once its fade is over.
TEST_F(ScreensHowToFromMenu, FirstBoardStartedFromTheMenuOpensThePage) {
    auto& store = eng::KeyValueStore::instance();
    store.setIntegerForKey("FirstChoose", 0);
    launch();
    ASSERT_TRUE(press(director().getRunningScene(), "btnPlay"));
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "classic");
    eng::Node* page = pageIn(director().getRunningScene());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(store.getIntegerForKey("FirstChoose", 0), 1);
    ASSERT_TRUE(press(page, "Button_1"));
    EXPECT_EQ(pageIn(director().getRunningScene()), nullptr);
}

}  // namespace
