#pragma once
// The classic board screen (board mode 0): the square board with one new piece after each
// placement. Shows itself in the environment record's view (classicLayer) while it lives. The
// launcher puts it as the only child of a scene named "classic".

#include "boards/square/SquareBoardLayer.h"

class BriselPuzzlePendingTileManager;

class BriselPuzzleGameLayer : public SquareBoardLayer {
public:
    // The game state and the catalogue must outlive the layer.
    static BriselPuzzleGameLayer* create(GameManage& game,
                                         const BriselPuzzlePendingTileManager& shapes);

    BriselPuzzleGameLayer(GameManage& game, const BriselPuzzlePendingTileManager& shapes);
    ~BriselPuzzleGameLayer() override;

    // First classic game of the installation: opens the how-to page once.
    void onEnterTransitionDidFinish() override;
    // The images a classic board built now shows, the how-to page's too when it will open.
    static std::vector<std::string> imagesAtBuild(GameManage& game);

protected:
    std::unique_ptr<SquareBoard> newBoard(RandomSource& random) const override;
    SquarePendingNode* newPiece() const override;
    SquareGameElement* newCell(int row, int col) const override;
    void onBestPassed() override;

private:
    const BriselPuzzlePendingTileManager& shapes_;
};
