#include <gtest/gtest.h>

#include "desktop/DesktopJavaHost.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "platform/JavaUtilsClass.h"

namespace desktop {
namespace {

// Drives the host through the game's own platform bridge, so a method name or signature that
// differs from what the game looks up fails here.
class DesktopJavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ =
            eng::setLogSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override { eng::setLogSink(previousSink_); }

    HostSettings settings(bool chinese) {
        HostSettings s;
        s.chinese = chinese;
        s.openLinks = false;
        s.writablePath = "/data/dir/";
        s.showExitPrompt = [this] { ++exits_; };
        s.print = [this](const std::string& line) { printed_.push_back(line); };
        return s;
    }
    bool loggedContaining(const std::string& piece) const {
        for (const auto& line : logged_) {
            if (line.find(piece) != std::string::npos) return true;
        }
        return false;
    }

    eng::LogSink previousSink_;
    std::vector<std::string> logged_;
    std::vector<std::string> printed_;
    int exits_ = 0;
};

TEST_F(DesktopJavaHostTest, AnswersEveryMethodTheGameCalls) {
    {
        DesktopJavaHost host(settings(false));
        EXPECT_EQ(BriselPuzzleGlobalPlatform::isZh(), 0) << "1 would mean the lookup failed";

        BriselPuzzleGlobalPlatform::share(0, "1234");
        ASSERT_EQ(printed_.size(), 2u);
        EXPECT_EQ(printed_[0], "share: " + BriselPuzzleGlobalPlatform::shareText("1234"));
        EXPECT_EQ(printed_[1], "share picture: /data/dir/share.jpg");

        BriselPuzzleGlobalPlatform::jumpToCommentArea();
        ASSERT_EQ(printed_.size(), 3u);
        EXPECT_EQ(printed_[2], std::string("open: ") + BriselPuzzleGlobalPlatform::storeLink());

        BriselPuzzleGlobalPlatform::playAd(true);
        BriselPuzzleGlobalPlatform::playAd(false);
        BriselPuzzleGlobalPlatform::showFullAd();
        BriselPuzzleGlobalPlatform::reportScore("LB123", 4321);
        BriselPuzzleGlobalPlatform::showLeaderboards();
        EXPECT_TRUE(loggedContaining("banner advertisement shown"));
        EXPECT_TRUE(loggedContaining("banner advertisement hidden"));
        EXPECT_TRUE(loggedContaining("full-screen advertisement"));
        EXPECT_TRUE(loggedContaining("score 4321 reported to leaderboard LB123"));
        EXPECT_TRUE(loggedContaining("leaderboards opened"));

        EXPECT_EQ(exits_, 0);
        BriselPuzzleGlobalPlatform::showExit();
        EXPECT_EQ(exits_, 1);
    }
    // Gone with the host: the game falls back as it does without a Java part.
    for (const JavaUtilsMethod& m : JavaUtilsClass::kVoidMethods) {
        EXPECT_FALSE(eng::JavaBridge::findStaticMethod(JavaUtilsClass::kPath, m.name, m.signature))
            << m.name;
    }
    EXPECT_EQ(BriselPuzzleGlobalPlatform::isZh(), 1);
}

TEST_F(DesktopJavaHostTest, ChineseAnswer) {
    DesktopJavaHost host(settings(true));
    EXPECT_EQ(BriselPuzzleGlobalPlatform::isZh(), 1);
}

TEST_F(DesktopJavaHostTest, OnlyPlainWebAndStoreLinksAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"http://example.org/a?b=c&d=e", true},
        {"market://details?id=x", true},
        {"https://", false},
        {"", false},
        {"--help", false},  // would be an option of xdg-open
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"; rm -rf ~", false},
    };
    DesktopJavaHost host(settings(false));
    for (const Case& c : cases) {
        EXPECT_EQ(isOpenableLink(c.url), c.openable) << c.url;
        printed_.clear();
        BriselPuzzleGlobalPlatform::openURL(c.url);
        EXPECT_EQ(printed_.size(), c.openable ? 1u : 0u) << c.url;
    }
    EXPECT_TRUE(loggedContaining("not opening 'file:///etc/passwd'"));
}

}  // namespace
}  // namespace desktop
