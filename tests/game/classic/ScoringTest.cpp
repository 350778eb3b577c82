// The score table and the effects chosen by the number of lines one placement completes.
#include <gtest/gtest.h>

#include "boards/BoardEffects.h"
#include "boards/square/SquareScoring.h"

namespace {

// Points are 10 per cell plus 50 × n × (n + 1) for n lines: 3 lines with 9 cells give 90 + 600 =
// 690. Banners start at three lines, numbered one below the line count, and the sounds stop rising
// at five.
TEST(Scoring, PointsBannersAndSoundsByLines) {
    struct Case {
        int lines, cells, points, banner;
        const char* sound;
    };
    const Case cases[] = {
        {0, 3, 30, 0, ""},
        {1, 1, 110, 0, "Explode1.mp3"},
        {2, 4, 340, 0, "Explode2.mp3"},
        {3, 9, 690, 2, "Explode3.mp3"},
        {4, 5, 1050, 3, "Explode4.mp3"},
        {5, 5, 1550, 4, "Explode5.mp3"},
        {6, 5, 2150, 5, "Explode5.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(placementPoints(c.lines, c.cells), c.points);
        EXPECT_EQ(praiseBannerFor(c.lines), c.banner);
        EXPECT_EQ(explodeSoundFor(c.lines), c.sound);
    }
}

// The limit is 100 short of the width: at 720 wide, 620 stays and 621 moves left by 50 to 571.
TEST(Scoring, PopupNearTheRightEdgeMovesLeft) {
    EXPECT_EQ(popupPoint({621, 300}, 720).x, 571);
    EXPECT_EQ(popupPoint({620, 300}, 720).x, 620);
    EXPECT_EQ(popupPoint({675, 300}, 720).y, 300);
}

}  // namespace
