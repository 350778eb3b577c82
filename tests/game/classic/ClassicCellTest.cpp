// A board cell shows its preview and its block as sprites it owns.
#include "boards/classic/BriselPuzzleGameElement.h"
#include "game/classic/ClassicBoardFixture.h"

namespace {

using ClassicCellTest = ClassicBoardFixture;

TEST_F(ClassicCellTest, PreviewAndBlockStackAndGoTogether) {
    eng::RefPtr<BriselPuzzleGameElement> cell(BriselPuzzleGameElement::create(2, 3));
    ASSERT_NE(cell.get(), nullptr);
    cell->setChildOpacity(160);  // nothing to dim yet
    EXPECT_EQ(cell->blockSprite, nullptr);

    cell->setMyColor(10);  // preview of the C piece
    cell->setChildOpacity(160);
    eng::Sprite* preview = cell->blockSprite;
    ASSERT_NE(preview, nullptr);
    cell->setMyColor(10);  // placed over it
    EXPECT_EQ(cell->getChildrenCount(), 2u);
    EXPECT_EQ(preview->getOpacity(), 160);
    EXPECT_EQ(cell->blockSprite->getOpacity(), 255);

    cell->setMyColor(-1);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
    EXPECT_EQ(cell->blockSprite, nullptr);
    cell->setChildOpacity(300);  // and again nothing to dim
}

}  // namespace
