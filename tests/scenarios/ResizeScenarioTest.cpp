// The real program's window resized while a board is up, against a launch at the new size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image/Image.h"
#include "scenarios/ProgramRunner.h"

namespace {

using scenario::ProgramRunner;
using scenario::RunResult;

// Mean difference of the colour channels of two images over a rectangle, 0 to 255.
double meanDifference(const eng::Image& a, const eng::Image& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            eng::Color4B p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

bool allBlack(const eng::Image& image, int x0, int x1) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (image.pixelAt(x, y) != eng::Color4B::BLACK) return false;
        }
    }
    return true;
}

// The first waiting piece dragged onto the middle of the empty board; dx moves it all right by
// that many design units, for a screen laid out wider.
std::vector<std::string> dragFirstPiece(const nlohmann::json& board, int frame, float dx) {
    const auto& rect = board["pieces"][0]["touchRect"];
    const float x = rect[0].get<float>() + rect[2].get<float>() / 2 + dx;
    const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
    auto at = [](int f, const char* kind, float px, float py) {
        return std::to_string(f) + " " + kind + " " + std::to_string(px) + " " + std::to_string(py);
    };
    return {at(frame, "down", x, y), at(frame + 2, "move", 360 + dx, 500),
            at(frame + 4, "move", 360 + dx, 700), at(frame + 6, "up", 360 + dx, 700)};
}

// The default 540 x 960 window (design 720 x 1280, fixed width) dragged to 800 x 700, where a
// launch chooses fixed height: the board, its pieces and the score panel come out at the same
// scale and place as in that launch, with black bands where the launch shows more background,
// and the game goes on.
TEST(ResizeScenario, ResizedWindowShowsTheBoardWhereALaunchAtThatSizeDoes) {
    const std::vector<std::string> classic = {"--start", "classic", "--seed", "5"};
    // Long enough after the drag at frame 40 for the score pop-up to go and the new pieces to
    // come in, whether frames are 1/60 s (headless) or real time (the window).
    constexpr int kFrames = 160;
    // Each of the two runs has its own data folder, readied by the same first start: that start
    // shows the how-to page (only the first does) and saves the game the next one resumes.
    ProgramRunner launchRunner, windowRunner;
    RunResult first = launchRunner.run({.frames = 40, .args = classic});
    if (first.exitStatus == 3) GTEST_SKIP() << "no classic board in this build";
    ASSERT_TRUE(first.ok()) << first.describe();
    ASSERT_TRUE(windowRunner.run({.frames = 40, .args = classic}).ok());
    // A launch at 800 x 700 lays the screen out 800 * 1280 / 700 units wide, the 720 in the
    // middle.
    const float launchDx = (800.0f * 1280 / 700 - 720) / 2;
    RunResult launched =
        launchRunner.run({.frames = kFrames,
                          .input = dragFirstPiece(first.dump["board"], 40, launchDx),
                          .args = classic,
                          .screenshot = "launched.png",
                          .size = "800x700"});
    ASSERT_TRUE(launched.ok()) << launched.describe();
    ASSERT_TRUE(launched.dump["overlays"].empty()) << launched.dump["overlays"].dump();
    // The window keeps the 720 x 1280 units it was laid out in.
    std::vector<std::string> input = dragFirstPiece(first.dump["board"], 40, 0);
    input.push_back("20 resize 800 700");
    RunResult resized =
        windowRunner.run({.frames = kFrames,
                          .input = input,
                          .args = classic,
                          .headless = false,
                          .screenshot = "resized.png",
                          .env = {{"SDL_VIDEODRIVER", "offscreen"}, scenario::withoutLeakChecks()},
                          .size = ""});
    ASSERT_TRUE(resized.ok()) << resized.describe();
    EXPECT_GT(resized.dump["board"]["score"].get<int>(), 0) << "the piece was not placed";
    EXPECT_EQ(resized.dump["board"]["score"], launched.dump["board"]["score"]);
    EXPECT_EQ(resized.dump["board"]["cells"], launched.dump["board"]["cells"]);

    std::optional<eng::Image> a = eng::decodeImageFile(launched.screenshotPath);
    std::optional<eng::Image> b = eng::decodeImageFile(resized.screenshotPath);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->width, 800);
    ASSERT_EQ(b->height, 700);
    // 720 units at 700 / 1280 pixels a unit are 393.75 pixels, from x = 203.
    EXPECT_TRUE(allBlack(*b, 0, 203)) << "left band";
    EXPECT_TRUE(allBlack(*b, 597, 800)) << "right band";
    EXPECT_FALSE(allBlack(*b, 203, 597));
    // Below the corner buttons, which the launch pins to the window's corners instead. A
    // picture one pixel off already differs by more than 1 on average.
    EXPECT_LT(meanDifference(*a, *b, 203, 80, 597, 700), 1.0);
}

}  // namespace
