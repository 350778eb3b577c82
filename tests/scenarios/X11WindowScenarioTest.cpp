// The real program in a window of a real X server (ctest's window.x11 starts one with xvfb-run
// and sets BRISEL_X11_TESTS=1; elsewhere these cases skip, so that they never open windows on
// a developer's desktop): each way of choosing the renderer draws, shows and takes input there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/image/Image.h"
#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"

namespace {

using scenario::ProgramRunner;
using scenario::RunResult;

bool onAnXServer() {
    const char* on = std::getenv("BRISEL_X11_TESTS");
    return on && std::string(on) == "1" && std::getenv("DISPLAY");
}

// Pixels of the picture that are not black: the menu's background and buttons, or the board.
int litPixels(const eng::Image& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) lit += image.pixelAt(x, y) != eng::Color4B::BLACK;
    }
    return lit;
}

// The main menu's PLAY pressed in the window opens the classic board: the same run as a
// player's first, whichever renderer draws it. A forced software renderer also shows its frames
// without OpenGL: no OpenGL library is ever loaded (SDL would otherwise show the window's
// surface through a texture of its OpenGL renderer).
TEST(X11Window, EachRendererChoiceDrawsAndTakesInputInARealWindow) {
    if (!onAnXServer()) GTEST_SKIP() << "needs the X server of ctest's window.x11";
    ProgramRunner runner;
    RunResult menu = runner.run({.frames = 10, .env = {scenario::withoutLeakChecks()}});
    ASSERT_TRUE(menu.ok()) << menu.describe();
    std::optional<scenario::Point> play = scenario::centreOf(menu, "btnPlay");
    ASSERT_TRUE(play.has_value()) << "no PLAY button on the menu";

    struct Case {
        const char* renderer;
        const char* logLine;  // the start of the renderer's log line
        bool noOpenGl;
    };
    const Case cases[] = {
        {"software", "renderer: software (forced)", true},
        {"accelerated", "renderer: ", false},  // SDL's OpenGL one here, whatever the driver
        {"auto", "renderer: ", false},         // the cheaper here: the choice is the machine's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        ProgramRunner fresh;  // a first launch each: the menu, then the board's how-to page
        RunResult r = fresh.run(
            {.frames = 60,
             .input = {scenario::event(10, "down", *play), scenario::event(11, "up", *play)},
             .args = {"--renderer", c.renderer},
             .headless = false,
             .screenshot = "window.png",
             .env = {{"SDL_VIDEODRIVER", "x11"},
                     scenario::withoutLeakChecks(),
                     {"LD_DEBUG", "files"}},
             .size = "270x480"});
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_NE(r.err.find(c.logLine), std::string::npos)
            << "no log line \"" << c.logLine << "\"";
        EXPECT_EQ(r.dump["scene"], "classic");
        if (c.noOpenGl) {
            EXPECT_EQ(r.err.find("file=libGL"), std::string::npos)
                << "the software renderer's window loaded OpenGL";
        }
        std::optional<eng::Image> shot = eng::decodeImageFile(r.screenshotPath);
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(shot->width, 270);
        EXPECT_GT(litPixels(*shot), shot->width * shot->height / 2) << "the window shows nothing";
    }
}

// The window's size and full screen carry over to the next launch, as a player left them: a
// window made smaller comes back at that size, and one put full screen (F11, here the input's
// fullscreen line) opens full screen, covering the X server's screen.
TEST(X11Window, SizeAndFullScreenAreRememberedForTheNextLaunch) {
    if (!onAnXServer()) GTEST_SKIP() << "needs the X server of ctest's window.x11";
    ProgramRunner runner;
    auto inWindow = [&runner](std::vector<std::string> input) {
        RunResult r =
            runner.run({.frames = 40,
                        .input = std::move(input),
                        .headless = false,
                        .screenshot = "window.png",
                        .env = {{"SDL_VIDEODRIVER", "x11"}, scenario::withoutLeakChecks()},
                        .size = ""});
        EXPECT_TRUE(r.ok()) << r.describe();
        std::optional<eng::Image> shot = eng::decodeImageFile(r.screenshotPath);
        return shot ? std::make_pair(shot->width, shot->height) : std::make_pair(0, 0);
    };
    EXPECT_EQ(inWindow({"10 resize 300 500"}), std::make_pair(300, 500));
    EXPECT_EQ(inWindow({}), std::make_pair(300, 500)) << "the size was not remembered";
    // And the place: a window put near the screen's corner opens there again (and says so at
    // its end), not centred.
    const std::string settings = runner.dataDir() + "/window.json";
    {
        std::ofstream out(settings);
        out << R"({"fullScreen": false, "x": 10, "y": 20, "width": 300, "height": 500})";
    }
    EXPECT_EQ(inWindow({}), std::make_pair(300, 500));
    const nlohmann::json placed =
        nlohmann::json::parse(scenario::readWholeFile(settings), nullptr, false);
    EXPECT_EQ(placed.value("x", -1), 10) << placed.dump();
    EXPECT_EQ(placed.value("y", -1), 20) << placed.dump();
    const std::pair<int, int> screen = inWindow({"10 fullscreen"});
    EXPECT_GT(screen.first, 300) << "full screen did not take the screen";
    EXPECT_EQ(inWindow({}), screen) << "full screen was not remembered";
    EXPECT_EQ(inWindow({"10 fullscreen"}), std::make_pair(300, 500)) << "back in its window";
}

// A window drawn in software shows the very pixels of a headless run: its frames are drawn on
// our own surface as headless ones are (our own blending, the still part kept, tinted and turned
// copies) and only then converted for the window. Read back from the window's own surface, each
// board at rest after its opening fade, pixel for pixel.
TEST(X11Window, ASoftwareWindowShowsTheHeadlessPixels) {
    if (!onAnXServer()) GTEST_SKIP() << "needs the X server of ctest's window.x11";
    for (const char* board : {"classic", "gem", "hex"}) {
        SCOPED_TRACE(board);
        std::optional<eng::Image> shots[2];
        for (bool headless : {false, true}) {
            ProgramRunner fresh;
            RunResult r =
                fresh.run({.frames = 90,
                           .args = {"--start", board, "--seed", "3", "--renderer", "software"},
                           .headless = headless,
                           .screenshot = "shot.png",
                           .env = {{"SDL_VIDEODRIVER", headless ? "dummy" : "x11"},
                                   scenario::withoutLeakChecks()}});
            ASSERT_TRUE(r.ok()) << r.describe();
            shots[headless] = eng::decodeImageFile(r.screenshotPath);
            ASSERT_TRUE(shots[headless].has_value());
        }
        const eng::Image& window = *shots[0];
        const eng::Image& headless = *shots[1];
        ASSERT_EQ(window.width, headless.width);
        ASSERT_EQ(window.height, headless.height);
        EXPECT_GT(litPixels(window), window.width * window.height / 2) << "the window is empty";
        int differ = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                differ += window.pixelAt(x, y) != headless.pixelAt(x, y);
            }
        }
        EXPECT_EQ(differ, 0) << "pixels of the window unlike the headless frame's";
    }
}

}  // namespace
