// The running-board slot: the shutdown and the state dump read the board on screen from it, so
// it must never hold a board that has gone, whatever order boards come and go in.

#include <gtest/gtest.h>

#include <memory>

#include "state/BoardScreen.h"

namespace {

class StandInBoard : public BoardScreen {
public:
    void restart() override {}
    void saveMatrixData() override {}
    BoardState boardState() const override { return {}; }
    bool isOnScreen() const override { return true; }
};

TEST(RunningBoard, ABoardThatGoesLeavesTheSlotEmpty) {
    RunningBoard slot;
    auto board = std::make_unique<StandInBoard>();
    slot.show(*board);
    EXPECT_EQ(slot.board(), board.get());
    board.reset();
    EXPECT_EQ(slot.board(), nullptr);
}

// The scene of the board before may be torn down after the next board is shown (the fade
// builds the new scene once the old one has left, but the old layer dies when its last holder
// lets it go): its going must not empty the slot of the board shown since.
TEST(RunningBoard, TheBoardBeforeGoingAfterTheNextIsShownLeavesTheNextInTheSlot) {
    RunningBoard slot;
    auto before = std::make_unique<StandInBoard>();
    auto next = std::make_unique<StandInBoard>();
    slot.show(*before);
    slot.show(*next);
    before.reset();
    EXPECT_EQ(slot.board(), next.get());
    next.reset();
    EXPECT_EQ(slot.board(), nullptr);
}

TEST(RunningBoard, ABoardOutlivingItsSlotGoesSafely) {
    auto board = std::make_unique<StandInBoard>();
    {
        RunningBoard slot;
        slot.show(*board);
    }
    board.reset();  // would write into the slot that has gone (the sanitizer build tells)
}

}  // namespace
