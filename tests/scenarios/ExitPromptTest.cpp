// The back key on the main menu asks before leaving: the desktop's exit prompt opens over the
// menu, and only its Quit (or the Y key) ends the program. Play on, N, the back key again
// or Enter close it; nothing under it takes a touch or a key meanwhile. Closing the window (the
// input's quit line) still ends the program at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"

namespace {

using namespace scenario;

constexpr int kKeyFrame = 30;

class ExitPromptScenario : public ::testing::Test {
protected:
    // The prompt's buttons, where a first run shows them.
    void SetUp() override {
        RunResult opened = runner_.run(
            {.frames = kKeyFrame + 10, .input = {std::to_string(kKeyFrame) + " key 6"}});
        ASSERT_TRUE(opened.ok()) << opened.describe();
        std::optional<Point> yes = centreOf(opened, "btnExitYes");
        std::optional<Point> no = centreOf(opened, "btnExitNo");
        std::optional<Point> play = centreOf(opened, "btnPlay");
        ASSERT_TRUE(yes && no && play) << opened.dump.dump();
        yes_ = *yes;
        no_ = *no;
        play_ = *play;
    }
    RunResult run(int frames, std::vector<std::string> input) {
        input.insert(input.begin(), std::to_string(kKeyFrame) + " key 6");
        RunResult r = runner_.run({.frames = frames, .input = input});
        EXPECT_TRUE(r.ok()) << r.describe();
        return r;
    }
    static std::vector<std::string> tap(int frame, Point p) {
        return {event(frame, "down", p), event(frame + 2, "up", p)};
    }

    ProgramRunner runner_;
    Point yes_, no_, play_;
};

TEST_F(ExitPromptScenario, EachBackKeyOnTheMenuOpensThePromptAndTheProgramGoesOn) {
    for (int code : {6, 7, 10}) {
        SCOPED_TRACE("key " + std::to_string(code));
        RunResult r = runner_.run(
            {.frames = 120, .input = {std::to_string(kKeyFrame) + " key " + std::to_string(code)}});
        ASSERT_TRUE(r.ok()) << r.describe();
        std::vector<nlohmann::json> exits = r.platformCalls("showExit");
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0]["frame"], kKeyFrame);
        EXPECT_EQ(r.dump["frame"], 120) << "the program ended without a yes";
        EXPECT_EQ(r.dump["scene"], "menu");
        EXPECT_EQ(overlays(r), std::vector<std::string>{"exit"});
        EXPECT_EQ(imageOf(r, "btnExitYes"), "btn_exit_yes.png");
        EXPECT_EQ(imageOf(r, "btnExitNo"), "btn_exit_no.png");
    }
}

TEST_F(ExitPromptScenario, OnlyAYesEndsTheProgram) {
    struct Case {
        const char* answer;
        std::vector<std::string> input;
        int endsAfter;  // the frame count of the dump: the frame of the answer + 1, or the run's
        // The quit call takes the scene down in the frame; a closed window leaves the loop first.
        const char* sceneAtEnd;
    };
    const std::vector<Case> cases = {
        {"Quit pressed", tap(40, yes_), 43, "none"},
        {"Y", {"40 key 89"}, 41, "none"},
        {"Play on pressed", tap(40, no_), 120, "menu"},
        {"N", {"40 key 78"}, 120, "menu"},
        {"the back key again", {"40 key 6"}, 120, "menu"},
        {"Backspace", {"40 key 7"}, 120, "menu"},
        {"Enter", {"40 key 10"}, 120, "menu"},
        {"the window closed", {"40 quit"}, 40, "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        RunResult r = run(120, c.input);
        EXPECT_EQ(r.dump["frame"], c.endsAfter);
        EXPECT_EQ(r.dump["scene"], c.sceneAtEnd);
        if (c.endsAfter == 120) {
            EXPECT_TRUE(overlays(r).empty()) << "the prompt is still open";
            // The key that closed the prompt did not reach the menu, which would ask again.
            EXPECT_EQ(r.platformCalls("showExit").size(), 1u);
        }
    }
}

TEST_F(ExitPromptScenario, TheMenuTakesNoTouchWhileThePromptIsOpen) {
    RunResult r = run(120, tap(40, play_));
    EXPECT_EQ(r.dump["scene"], "menu") << "the play button under the prompt started a board";
    EXPECT_EQ(overlays(r), std::vector<std::string>{"exit"});
    // Closed, the menu answers again.
    std::vector<std::string> input = tap(40, no_);
    for (const std::string& line : tap(60, play_)) input.push_back(line);
    RunResult after = run(120, input);
    EXPECT_NE(after.dump["scene"], "menu");
}

}  // namespace
