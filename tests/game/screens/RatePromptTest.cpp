// The rate prompt after a good game: when the game-over overlay opens it, and what its two
// answers store, stamp and call.

#include <optional>
#include <string>

#include "game/screens/ScreenTestSupport.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/GameRate.h"

namespace {

using namespace screentest;

class ScreensRatePrompt : public ScreenBoardFixture {
protected:
    // Plays a game with this final score to its end and lets the count arrive. The prompt must
    // not be there while the count runs; it is checked at most one frame after the final number
    // shows. Null when there is no prompt.
    eng::Node* promptAfterGame(int score) {
        eng::Node* over = playToGameOver(score);
        if (over == nullptr) return nullptr;
        const std::string last = std::to_string(score);
        for (int i = 0; i < 200 && textOf(over, "curScore") != last; ++i) {
            EXPECT_EQ(over->getChildByName("rate"), nullptr) << "open while counting";
            step();
        }
        EXPECT_EQ(textOf(over, "curScore"), last);
        if (over->getChildByName("rate") == nullptr) step();
        eng::Node* prompt = over->getChildByName("rate");
        if (prompt == nullptr) {
            seconds(1.0f);  // nor later
            prompt = over->getChildByName("rate");
        }
        return prompt;
    }

    static CalendarDay lastYear() {
        CalendarDay day = GameManage::today();
        day.year -= 1;
        return day;
    }

    void expectStampedToday() {
        const CalendarDay today = GameManage::today();
        EXPECT_EQ(onDisk("choujiangyear"), today.year);
        EXPECT_EQ(onDisk("choujiangmonth"), today.month);
        EXPECT_EQ(onDisk("choujiangday"), today.day);
        EXPECT_FALSE(game().checkChoujiangTime());
    }
};

TEST_F(ScreensRatePrompt, OpensOnlyAfterAGoodGameNotYetAnsweredTooOftenNorToday) {
    enum class Stamp { None, Today, LastYear };
    struct Case {
        const char* what;
        int score;
        int answers;  // "isRated"; -1 never stored
        Stamp stamp;
        bool opens;
    };
    const Case cases[] = {
        {"good game, never asked", 3001, -1, Stamp::None, true},
        {"3000 is not enough", 3000, -1, Stamp::None, false},
        {"small game", 900, -1, Stamp::None, false},
        {"two refusals so far", 3001, 2, Stamp::LastYear, true},
        {"three refusals", 3001, 3, Stamp::LastYear, false},
        {"answered today", 3001, 1, Stamp::Today, false},
        {"answered on an earlier day", 3001, 1, Stamp::LastYear, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        auto& store = eng::KeyValueStore::instance();
        if (c.answers >= 0) store.setIntegerForKey("isRated", c.answers);
        if (c.stamp == Stamp::Today) game().writeChoujiangTime(GameManage::today());
        if (c.stamp == Stamp::LastYear) game().writeChoujiangTime(lastYear());
        eng::Node* prompt = promptAfterGame(c.score);
        EXPECT_EQ(prompt != nullptr, c.opens);
        if (prompt != nullptr) {
            EXPECT_NE(dynamic_cast<GameRate*>(prompt), nullptr);
        }
    }
}

TEST_F(ScreensRatePrompt, NoCountsARefusalAndWaitsForAnotherDay) {
    eng::KeyValueStore::instance().setIntegerForKey("isRated", 1);
    eng::Node* prompt = promptAfterGame(3001);
    ASSERT_NE(prompt, nullptr);
    seconds(0.5f);  // the panel has sprung open
    ASSERT_TRUE(press(prompt, "_no"));
    EXPECT_EQ(board_->getChildByName("over")->getChildByName("rate"), nullptr);
    EXPECT_EQ(eng::KeyValueStore::instance().pendingChanges(), 0u);
    EXPECT_EQ(onDisk("isRated"), 2);
    expectStampedToday();
    EXPECT_TRUE(callsTo(javaHost(), "openURL").empty());

    // Another good game the same day: not asked.
    EXPECT_EQ(promptAfterGame(3500), nullptr);
    // On a later day it is asked again.
    game().writeChoujiangTime(lastYear());
    EXPECT_NE(promptAfterGame(3500), nullptr);
}

TEST_F(ScreensRatePrompt, YesOpensTheStorePageAndIsNeverAskedAgain) {
    eng::Node* prompt = promptAfterGame(4000);
    ASSERT_NE(prompt, nullptr);
    seconds(0.5f);
    javaHost().calls.clear();
    ASSERT_TRUE(press(prompt, "_yes"));
    EXPECT_EQ(board_->getChildByName("over")->getChildByName("rate"), nullptr);
    EXPECT_EQ(
        javaHost().calls,
        (std::vector<RecordedJavaCall>{
            {"openURL", "(Ljava/lang/String;)V",
             std::vector<eng::JavaArg>{std::string(BriselPuzzleGlobalPlatform::storeLink())}}}));
    EXPECT_EQ(eng::KeyValueStore::instance().pendingChanges(), 0u);
    EXPECT_EQ(onDisk("isRated"), 3);
    expectStampedToday();

    game().writeChoujiangTime(lastYear());
    EXPECT_EQ(promptAfterGame(9000), nullptr);
}

}  // namespace
