#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopJavaHost.h"
#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "platform/JavaUtilsClass.h"

namespace desktop {
namespace {

// Drives the host through the game's own platform bridge, so a method name or signature that
// differs from what the game looks up fails here.
class DesktopJavaHostTest : public ::testing::Test {
protected:
    // The sink writes into this fixture, so the former one is kept and put back in TearDown; left
    // in place, it would write to a destroyed object on the next log line.
    void SetUp() override {
        previousSink_ =
            eng::setLogSink([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override { eng::setLogSink(previousSink_); }

    // The callbacks capture the fixture, so a host built from these settings must not outlive the
    // test.
    HostSettings settings(bool chinese) {
        HostSettings s;
        s.chinese = chinese;
        // Links are printed instead of handed to xdg-open, so a test run opens no browser.
        s.openLinks = false;
        s.writablePath = "/data/dir/";
        s.picturesDir = folder_ + "/Pictures";
        s.showExitPrompt = [this] { ++exits_; };
        s.showLeaderboards = [this] { ++leaderboards_; };
        s.showNote = [this](const std::string& image) { notes_.push_back(image); };
        s.print = [this](const std::string& line) { printed_.push_back(line); };
        return s;
    }
    // A data folder holding the picture the share flow writes.
    HostSettings withSharePicture(const std::string& bytes) {
        // The file name is appended directly to writablePath, so the path needs its trailing
        // slash. The stream is a temporary that closes at the end of its statement, which puts the
        // bytes on disk before a host can read them.
        HostSettings s = settings(false);
        s.writablePath = folder_ + "/data/";
        std::filesystem::create_directories(s.writablePath);
        std::ofstream(s.writablePath + "share.jpg", std::ios::binary) << bytes;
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
    std::vector<std::string> notes_;
    int exits_ = 0;
    int leaderboards_ = 0;
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer that ends in them; the
    // result is a fresh folder for each test.
    std::string folder_ = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "host-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();

public:
    // Runs after the test body and TearDown, when hosts local to the test are already gone and no
    // longer use the folder.
    ~DesktopJavaHostTest() override { std::filesystem::remove_all(folder_); }
};

TEST_F(DesktopJavaHostTest, AnswersEveryMethodTheGameCalls) {
    {
        // The inner block ends the host's life before the last checks, which look at the bridge
        // without it.
        DesktopJavaHost host(settings(false));
        EXPECT_EQ(BriselPuzzleGlobalPlatform::isZh(), 0) << "1 would mean the lookup failed";

        // No picture in /data/dir: nothing saved, and the player is told.
        BriselPuzzleGlobalPlatform::share(0, "1234");
        // An ASSERT, because the next line indexes the vector.
        ASSERT_EQ(printed_.size(), 1u);
        EXPECT_EQ(printed_[0], "share: " + BriselPuzzleGlobalPlatform::shareText("1234"));
        EXPECT_EQ(notes_, std::vector<std::string>{"toast_unsaved.png"});
        EXPECT_TRUE(loggedContaining("the shared picture is not saved"));
        // Emptied so that the check after the store link sees only notes from that call.
        notes_.clear();

        BriselPuzzleGlobalPlatform::jumpToCommentArea();
        ASSERT_EQ(printed_.size(), 2u);
        EXPECT_EQ(printed_[1], std::string("open: ") + BriselPuzzleGlobalPlatform::storeLink());
        EXPECT_TRUE(notes_.empty()) << "a headless run prints links; that is no failure";

        BriselPuzzleGlobalPlatform::playAd(true);
        BriselPuzzleGlobalPlatform::playAd(false);
        BriselPuzzleGlobalPlatform::showFullAd();
        BriselPuzzleGlobalPlatform::reportScore("LB123", 4321);
        BriselPuzzleGlobalPlatform::showLeaderboards();
        EXPECT_EQ(leaderboards_, 1);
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
        // The destructor has to withdraw the methods it offered; one left behind would call into a
        // dead host.
        EXPECT_FALSE(eng::JavaBridge::findStaticMethod(JavaUtilsClass::kPath, m.name, m.signature))
            << m.name;
    }
    // The host answered 0 above, so 1 here is the fallback and shows that the bridge no longer
    // reaches it.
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
        // Each link is tested twice, by the rule itself and through the game's call, so a host
        // that skipped the rule would be noticed.
        EXPECT_EQ(isOpenableLink(c.url), c.openable) << c.url;
        printed_.clear();
        notes_.clear();
        BriselPuzzleGlobalPlatform::openURL(c.url);
        EXPECT_EQ(printed_.size(), c.openable ? 1u : 0u) << c.url;
        // A refused link tells the player it was not opened.
        EXPECT_EQ(notes_.size(), c.openable ? 0u : 1u) << c.url;
    }
    EXPECT_TRUE(loggedContaining("not opening 'file:///etc/passwd'"));
    // The notes are cleared for each case, so this sees only the last one; the table must
    // therefore end with a refused link.
    EXPECT_EQ(notes_, std::vector<std::string>{"toast_link.png"});
}

// A desktop without a browser: xdg-open ends with status 4 (here the same answer from a stand-in
// of it on PATH), and the player is told the link is not open.
TEST_F(DesktopJavaHostTest, ALinkThatXdgOpenCannotOpenSaysSo) {
    const std::string bin = folder_ + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 4\n";
    // Without the execute bit the script could not be started, and the test would meet a different
    // failure than status 4.
    chmod((bin + "/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    // Copied before PATH changes, because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = path != nullptr ? path : "";
    setenv("PATH", bin.c_str(), 1);
    {
        HostSettings s = settings(false);
        s.openLinks = true;
        DesktopJavaHost host(s);
        BriselPuzzleGlobalPlatform::jumpToCommentArea();
        EXPECT_TRUE(notes_.empty()) << "told before the opener answered";
        // The exit status is collected here, and the note follows from it. The checks below need
        // the child to have ended by the time this returns.
        host.reapChildren(true);
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(notes_, std::vector<std::string>{"toast_link.png"});
    EXPECT_TRUE(loggedContaining("xdg-open ended with status 4"));
}

// Each share prints two lines, the text and then the path of the saved picture, so two shares give
// four lines with the paths at indexes 1 and 3. The fixture never creates the Pictures folder; the
// host has to.
TEST_F(DesktopJavaHostTest, ASharedPictureIsKeptInThePicturesFolderAndThePlayerIsTold) {
    DesktopJavaHost host(withSharePicture("jpeg bytes"));
    BriselPuzzleGlobalPlatform::share(0, "1234");
    BriselPuzzleGlobalPlatform::share(0, "1234");
    ASSERT_EQ(printed_.size(), 4u);
    EXPECT_EQ(notes_, (std::vector<std::string>{"toast_saved.png", "toast_saved.png"}));
    std::vector<std::string> saved;
    for (const std::string& line : {printed_[1], printed_[3]}) {
        const std::string prefix = "share picture: " + folder_ + "/Pictures/Brisel Puzzle ";
        // rfind with position 0 can match only at the start, so the result 0 means the line begins
        // with the prefix.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // Cuts off only the label, leaving the full path, which is then opened to compare the
        // copied bytes.
        saved.push_back(line.substr(std::string("share picture: ").size()));
        std::ifstream in(saved.back(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "jpeg bytes");
    }
    EXPECT_NE(saved[0], saved[1]) << "the second share replaced the first picture";
}

}  // namespace
}  // namespace desktop
