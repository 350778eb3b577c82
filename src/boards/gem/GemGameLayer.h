#pragma once
// The gem board screen (board mode 1): the square board with three pieces at a time, cross cells
// where a row and a column clear together, and their blasts along their row and column with a
// flying streak. Shows itself in the environment record's view (gemLayer) while it lives; the
// launcher puts it as the only child of a scene named "gem". Unlike the classic board it is not
// saved when the app goes to the background, only on its buttons, the pause overlay and the app's
// end.

#include "boards/gem/GemBoard.h"
#include "boards/square/SquareBoardLayer.h"

class GemGameLayer : public SquareBoardLayer {
public:
    // The game state and the catalogue must outlive the layer.
    static GemGameLayer* create(GameManage& game, const GemPendingTileManager& shapes);

    GemGameLayer(GameManage& game, const GemPendingTileManager& shapes);
    ~GemGameLayer() override;

    // The images a gem board's build shows: a square board's and the cross cell's.
    static std::vector<std::string> imagesAtBuild();

    // A fresh game: blasts of the old one are dropped with it.
    void restart() override;

    // A cross cell's blast: its animation there, then, a second later, the blast itself.
    void playCrossCrush(int row, int col);
    void crossCrush(int row, int col);
    // The streak flying from the blast cell to the board's edge.
    void createFlyEffect(eng::Vec2 from, eng::Vec2 to);

protected:
    std::unique_ptr<SquareBoard> newBoard(RandomSource& random) const override;
    SquarePendingNode* newPiece() const override;
    SquareGameElement* newCell(int row, int col) const override;
    std::string greyMovement(int cellValue) const override;
    bool clearsOnItsOwn(BoardCell cell) const override;
    void afterLinesCleared(const Placement& placement) override;
    bool verdictMustWait() const override { return blastsRunning_ > 0; }

private:
    GemBoard& gem() { return static_cast<GemBoard&>(model()); }
    // A blast has started (its animation) or ended (its last burst).
    void blastBegins();
    void blastEnds();

    const GemPendingTileManager& shapes_;
    int blastsRunning_ = 0;
};
