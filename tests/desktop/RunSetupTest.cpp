/*
 * Checks how prepareRun turns command-line arguments, environment values and two folder paths into
 * a setup to run with, a finished answer or a failure message. The fixture lays out a throwaway
 * folder tree, and its helper feeds prepareRun from that tree and a small environment map, so the
 * results depend on neither the real home folder nor the real language. The tests compare the
 * outcome and then the setup or message that goes with it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "desktop/RunSetup.h"
#include "engine/storage/TestSupport.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class RunSetupTest : public ::testing::Test {
protected:
    // The home and installed folders named further down are not created here, so a default run has
    // to make the whole data path itself.
    void SetUp() override {
        fs::create_directories(root_ / "repo/build/default/desktop");
        fs::create_directories(root_ / "repo/content/gameui");
        fs::create_directories(root_ / "empty");
        env_ = {{"HOME", (root_ / "home").string()}, {"LANG", "en_US.UTF-8"}};
    }

    // The temporary stream closes at the end of its statement, so the text is written out before
    // the path is handed back. The parent folder must already exist.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream((root_ / name).string()) << text;
        return (root_ / name).string();
    }
    std::string at(const std::string& name) const { return (root_ / name).string(); }

    SetupResult prepare(std::vector<std::string> args) {
        auto env = env_;
        return prepareRun(
            args, "briselpuzzle",
            [env](const std::string& name) -> std::optional<std::string> {
                // An unset name must come back as nullopt, which is different from a variable set
                // to an empty text.
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
            },
            at("repo/build/default/desktop"), at("installed"));
    }

    testing_support::TempDir temp_;
    // Members initialise in declaration order, so temp_ has to stay above root_.
    fs::path root_ = temp_.path();
    std::map<std::string, std::string> env_;
};

TEST_F(RunSetupTest, GoodRunFindsContentMakesDataFolderAndReadsInput) {
    // Frame 3 stands before frame 1 here, and the first line is a remark. Two entries with frame 1
    // in front therefore show that remarks are skipped and events sorted by frame.
    std::string input = file("in.txt", "# replay\n3 down 1 2\n1 key 6\n");
    SetupResult r = prepare({"--headless", "--frames", "10", "--input", input, "--trace",
                             at("t.log"), "--dump-state", at("d.json")});
    ASSERT_EQ(r.outcome, SetupOutcome::Run) << r.message;
    EXPECT_EQ(r.setup.contentDir, at("repo/content"));
    EXPECT_EQ(r.setup.writableDir, at("home/.local/share/briselpuzzle"));
    EXPECT_TRUE(fs::is_directory(r.setup.writableDir));
    EXPECT_TRUE(r.setup.writableOk);
    EXPECT_FALSE(r.setup.chinese);
    ASSERT_EQ(r.setup.input.size(), 2u);
    EXPECT_EQ(r.setup.input[0].frame, 1);
    EXPECT_TRUE(r.setup.notes.empty());
}

TEST_F(RunSetupTest, ProblemsStopTheRunBeforeItStarts) {
    std::string badInput = file("bad.txt", "0 down 1 2\n\n5 tap 3 4\n");
    std::string quits = file("quits.txt", "9 quit\n");
    std::string plainFile = file("plain", "x");
    struct Case {
        std::vector<std::string> args;
        // Text the failure message must contain, so that the user learns which argument or path
        // was at fault.
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"--frames", "x"}, "x"},
        {{"--input", badInput}, badInput + ":3:"},
        {{"--input", at("missing.txt")}, "missing.txt"},
        {{"--input", at("empty")}, "empty"},  // a folder is no input file
        {{"--headless"}, "--frames"},
        {{"--trace", at("nowhere/t.log")}, "nowhere"},
        {{"--dump-state", at("nowhere/d.json")}, "nowhere"},
        {{"--screenshot", at("nowhere/s.png")}, "nowhere"},
        {{"--content", at("no-content")}, "no-content"},
        {{"--data-dir", plainFile + "/sub"}, "plain"},
        {{"--social-fixture", at("no-fixture")}, "no-fixture"},
        {{"--social-fixture", plainFile}, "plain"},
    };
    for (const Case& c : cases) {
        SetupResult r = prepare(c.args);
        EXPECT_EQ(r.outcome, SetupOutcome::Failed) << "accepted: " << c.args[0];
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    }
    // Headless alone fails above for want of --frames; an input with a quit entry is accepted
    // instead.
    EXPECT_EQ(prepare({"--headless", "--input", quits}).outcome, SetupOutcome::Run);
}

TEST_F(RunSetupTest, HelpAndVersionAreAnsweredWithoutRunning) {
    SetupResult help = prepare({"--frames", "3", "--help"});
    EXPECT_EQ(help.outcome, SetupOutcome::Done);
    EXPECT_NE(help.message.find("--dump-state"), std::string::npos);
    SetupResult version = prepare({"--version"});
    EXPECT_EQ(version.outcome, SetupOutcome::Done);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(version.message.rfind("briselpuzzle ", 0), 0u);
}

TEST_F(RunSetupTest, ContentFolderWithoutGameFoldersRunsWithANote) {
    // The option has to win over LANG, which the fixture sets to en_US.UTF-8.
    SetupResult r = prepare({"--content", at("empty"), "--lang", "zh"});
    ASSERT_EQ(r.outcome, SetupOutcome::Run) << r.message;
    EXPECT_EQ(r.setup.contentDir, at("empty"));
    ASSERT_EQ(r.setup.notes.size(), 1u);
    EXPECT_NE(r.setup.notes[0].find("empty"), std::string::npos);
    EXPECT_TRUE(r.setup.chinese);
}

TEST_F(RunSetupTest, UnusableDefaultDataFolderFallsBackToMemoryWithANote) {
    // With a plain file where HOME points, no folder can be made below it. The default folder then
    // costs only persistence, whereas an unusable --data-dir fails the run.
    file("home", "not a folder");
    SetupResult r = prepare({});
    ASSERT_EQ(r.outcome, SetupOutcome::Run) << r.message;
    EXPECT_FALSE(r.setup.writableOk);
    ASSERT_EQ(r.setup.notes.size(), 1u);
    EXPECT_NE(r.setup.notes[0].find("nothing will be kept"), std::string::npos);
}

}  // namespace
}  // namespace desktop
