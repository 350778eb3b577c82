// The keys a desktop player expects, through the real program headless: P or Space opens a
// board's pause panel as its button does, and F11 (here the input's fullscreen line, which the
// key and Alt+Enter become) puts the game full screen and is remembered for the next launch.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"

namespace {

using namespace scenario;
using nlohmann::json;

// The board is on screen after the launcher's fade.
constexpr int kBoardShown = 40;

TEST(DesktopKeys, POrSpaceOpensThePausePanelOnEveryBoard) {
    for (const char* board : {"classic", "gem", "hex"}) {
        for (int code : {80, 32}) {
            SCOPED_TRACE(std::string(board) + ", key " + std::to_string(code));
            ProgramRunner runner;
            // A first run shows the classic board's how-to page, under which the key does nothing.
            const std::string press = std::to_string(kBoardShown) + " key " + std::to_string(code);
            RunResult first =
                runner.run({.frames = 60, .input = {press}, .args = {"--start", board}});
            ASSERT_TRUE(first.ok()) << first.describe();
            if (std::string(board) == "classic") {
                EXPECT_EQ(overlays(first), std::vector<std::string>{"desc"});
                first = runner.run({.frames = 60, .input = {press}, .args = {"--start", board}});
            }
            EXPECT_EQ(overlays(first), std::vector<std::string>{"pause"});
            EXPECT_EQ(soundsAt(first, kBoardShown), std::vector<std::string>{"button.mp3"});
            // Again while the panel is open: still the one panel.
            RunResult again = runner.run({.frames = 70,
                                          .input = {press, std::to_string(kBoardShown + 10) +
                                                               " key " + std::to_string(code)},
                                          .args = {"--start", board}});
            EXPECT_EQ(overlays(again), std::vector<std::string>{"pause"});
        }
    }
}

// The trace's "window" lines: full screen on or off, by frame.
std::vector<std::pair<int, bool>> windowChanges(const RunResult& r) {
    std::vector<std::pair<int, bool>> out;
    for (const json& e : r.traceEvents("window")) out.emplace_back(e["frame"], e["fullScreen"]);
    return out;
}

TEST(DesktopKeys, FullScreenIsToggledAndRememberedForTheNextLaunch) {
    ProgramRunner runner;
    RunResult windowed = runner.run({.frames = 20});
    ASSERT_TRUE(windowed.ok()) << windowed.describe();
    EXPECT_TRUE(windowChanges(windowed).empty());

    RunResult toggled = runner.run({.frames = 20, .input = {"10 fullscreen"}});
    ASSERT_TRUE(toggled.ok()) << toggled.describe();
    EXPECT_EQ(windowChanges(toggled), (std::vector<std::pair<int, bool>>{{10, true}}));
    const json saved =
        json::parse(readWholeFile(runner.dataDir() + "/window.json"), nullptr, false);
    EXPECT_EQ(saved.value("fullScreen", false), true) << saved.dump();

    // The next launch opens full screen; toggled back, the one after opens in a window.
    RunResult next = runner.run({.frames = 20, .input = {"10 fullscreen"}});
    EXPECT_EQ(windowChanges(next), (std::vector<std::pair<int, bool>>{{0, true}, {10, false}}));
    EXPECT_TRUE(windowChanges(runner.run({.frames = 20})).empty());
}

TEST(DesktopKeys, ABrokenWindowSettingsFileIsNamedAndTheWindowOpensAsUsual) {
    ProgramRunner runner;
    for (const char* text : {"{not json", "[1, 2]", "{\"fullScreen\": \"yes\"}",
                             "{\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 100}"}) {
        SCOPED_TRACE(text);
        {
            std::string path = runner.dataDir() + "/window.json";
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(text, f);
            std::fclose(f);
        }
        RunResult r = runner.run({.frames = 5});
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_TRUE(r.logged("window: ")) << r.err;
        EXPECT_TRUE(windowChanges(r).empty());
    }
}

}  // namespace
