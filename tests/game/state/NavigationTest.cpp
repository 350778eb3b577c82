// The ways between the screens when the game state was handed none: the menu's play button and a
// board's menu button log what is missing and leave the scene on screen, rather than crash.

#include <gtest/gtest.h>

#include <string>

#include "boards/Environment.h"
#include "engine/base/Log.h"
#include "game/app/AppFixture.h"
#include "game/hex/HexScreenFixture.h"
#include "game/screens/ScreenTestSupport.h"
#include "state/GameManage.h"

namespace {

constexpr const char* kMissingNavigation = "no way between the screens was handed over";

// Every log line while it lives.
class LogLines {
public:
    LogLines() {
        previous_ = eng::setLogSink([this](const std::string& line) { text_ += line + "\n"; });
    }
    ~LogLines() { eng::setLogSink(previous_); }
    const std::string& text() const { return text_; }

private:
    eng::LogSink previous_;
    std::string text_;
};

using NavigationMissingFromTheMenu = AppFixture;

TEST_F(NavigationMissingFromTheMenu, PlayLeavesTheMenuOnScreen) {
    launch();
    ASSERT_NE(game().navigation(), nullptr);  // the app hands its own over
    game().handOverNavigation(nullptr);
    LogLines log;
    ASSERT_TRUE(screentest::press(director().getRunningScene(), "btnPlay"));
    stepFrames(60);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(screentest::sceneName(), "menu");
    EXPECT_EQ(gEnv->classicLayer, nullptr);
    EXPECT_NE(log.text().find(kMissingNavigation), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("board 0 is not available; the menu stays"), std::string::npos)
        << log.text();
}

using NavigationMissingFromABoard = HexScreenFixture;

TEST_F(NavigationMissingFromABoard, TheMenuButtonLeavesTheBoardOnScreen) {
    game().handOverNavigation(nullptr);
    GameLayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    LogLines log;
    ASSERT_TRUE(screentest::press(board, "btnreplay"));
    seconds(1.0f);
    EXPECT_EQ(screentest::sceneName(), "hex");
    EXPECT_EQ(gEnv->hexLayer, board);
    EXPECT_TRUE(board->isOnScreen());
    EXPECT_NE(log.text().find(kMissingNavigation), std::string::npos) << log.text();
}

}  // namespace
