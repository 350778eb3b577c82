// A screen wider than the phone's, up to 4 : 3 landscape (a laptop, a tablet on its side): the
// menu's and the boards' backgrounds reach the frame's edges, with no black bands beside the
// menu and no plain strip of the board's colour beside a board, under the buttons pinned there.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image/Image.h"
#include "scenarios/ProgramRunner.h"

namespace {

using scenario::ProgramRunner;
using scenario::RunResult;

TEST(WideScreen, AtFourToThreeTheBackgroundsReachTheFramesEdges) {
    struct Case {
        const char* start;   // --start, or "" for the menu
        eng::Color4B plain;  // what the screen shows where no background is drawn
    };
    const Case cases[] = {
        {"", eng::Color4B(0, 0, 0, 255)},
        {"classic", eng::Color4B(39, 39, 41, 255)},
        {"gem", eng::Color4B(39, 39, 41, 255)},
        {"hex", eng::Color4B(32, 42, 54, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.start ? c.start : "menu");
        ProgramRunner runner;
        std::vector<std::string> args;
        if (*c.start) args = {"--start", c.start};
        // The classic board's first visit opens its how-to page over it; the second does not.
        if (std::string(c.start) == "classic") runner.run({.frames = 40, .args = args});
        RunResult r =
            runner.run({.frames = 60, .args = args, .screenshot = "wide.png", .size = "640x480"});
        ASSERT_TRUE(r.ok()) << r.describe();
        std::optional<eng::Image> shot = eng::decodeImageFile(r.screenshotPath);
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(shot->width, 640);
        for (int x : {0, shot->width - 1}) {
            int plain = 0;
            for (int y = 0; y < shot->height; ++y) {
                const eng::Color4B p = shot->pixelAt(x, y);
                plain += p == eng::Color4B(0, 0, 0, 255) || p == c.plain;
            }
            EXPECT_LT(plain, shot->height / 20) << "column " << x << ": " << plain << " of "
                                                << shot->height << " pixels show no background";
        }
    }
}

}  // namespace
