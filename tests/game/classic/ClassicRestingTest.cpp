// A board at rest asks for no frames: nothing runs, nothing is due, and stepping it changes
// nothing drawn, so a window may sleep. A drop wakes it until its effects and the counter end.
#include <limits>

#include "engine/render/DrawList.h"
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicRestingTest = ClassicBoardFixture;

eng::DrawList drawn() {
    eng::DrawList list;
    eng::Director::instance().buildDrawList(list);
    return list;
}

// Steps until the director says nothing is due for more than a frame; -1 if that never comes.
int framesUntilQuiet(int most) {
    for (int i = 0; i < most; ++i) {
        if (eng::Director::instance().timeUntilDue() > 1.0 / 60.0) return i;
        eng::Director::instance().step(1.0f / 60.0f);
    }
    return -1;
}

TEST_F(ClassicRestingTest, RestsWhenIdleWakesForADropAndRestsAgain) {
    saveGame(rowsExcept({4}, {{4, 7}}), {Shape{0, 0}, Shape{0, 0}, Shape{0, 0}}, 40);
    BriselPuzzleGameLayer* board = openBoard();
    // The board's opening animations play out, then it rests.
    ASSERT_GE(framesUntilQuiet(600), 0);
    const eng::DrawList still = drawn();
    step(120);
    EXPECT_GT(eng::Director::instance().timeUntilDue(), 1.0 / 60.0);
    EXPECT_EQ(drawn().quads(), still.quads()) << "a resting board changed what it draws";

    // A touch is due at once.
    eng::Director::instance().getEventDispatcher().queueTouch(eng::TouchPhase::Began,
                                                              slotPoint(board->pendingNodes()[0]));
    EXPECT_EQ(eng::Director::instance().timeUntilDue(), 0);
    eng::Director::instance().getEventDispatcher().queueTouch(eng::TouchPhase::Cancelled,
                                                              slotPoint(board->pendingNodes()[0]));
    ASSERT_GE(framesUntilQuiet(600), 0);

    // Clearing row 4: the effects and the counter climbing keep it busy.
    dragPiece(board, 0, 4, 7);
    ASSERT_EQ(board->score(), 150);
    EXPECT_EQ(eng::Director::instance().timeUntilDue(), 0);
    const int busy = framesUntilQuiet(600);
    ASSERT_GE(busy, 0) << "the board never came to rest after a clear";
    EXPECT_GT(busy, 10);
    EXPECT_EQ(board->shownScore(), 150) << "rested before the counter caught up";
    const eng::DrawList after = drawn();
    step(60);
    EXPECT_EQ(drawn().quads(), after.quads());
}

}  // namespace
