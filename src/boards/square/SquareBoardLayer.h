#pragma once
// The screen of a square board. It owns the board's rules (a SquareBoard model), turns touches
// into the model's calls and animates what the model answers: the 100 cell sprites show blocks,
// the three piece nodes follow the model's waiting pieces, a placement's result is played out as
// blocks, clears, the score pop-up and the delayed game-over test. The boards built on it
// (classic, gem) supply their model and their cell and piece sprites through the few hooks at the
// end of this class; their kind says where their game is saved and their best score.

#include <memory>
#include <string>
#include <vector>

#include "boards/BoardEffects.h"
#include "boards/BoardLayer.h"
#include "boards/square/SquareBoard.h"
#include "boards/square/SquareBoardGeometry.h"
#include "boards/square/SquareGameElement.h"
#include "boards/square/SquarePendingNode.h"
#include "engine/scene/Layer.h"

// The game state, the board kinds, the layer and the button events come with BoardLayer.h.

// How a board lays its pieces out.
struct SquareBoardSettings {
    SlotLayout freshSlots{175.0f, 182.0f, 245.0f, 91.0f};  // at a fresh start or a resume
    SlotLayout playedSlots = kPlayedSlots;                 // after a placement
    float nearestSearchStart = 0;  // start of the nearest-cell search; 0: the window height
};

class SquareBoardLayer : public BoardLayer<SquareBoard, SquarePendingNode, SquareGameElement> {
public:
    // The board's kind says where its game is saved and which best score it plays for.
    SquareBoardLayer(GameManage& game, BoardKind kind, SquareBoardSettings settings);
    ~SquareBoardLayer() override;

    bool init() override;
    void update(float dt) override;
    // The images every square board's build shows (its layout's, the background, the cell
    // grounds and the ordinary block), for decoding them ahead; each board adds its own.
    static std::vector<std::string> imagesAtBuildOfEverySquareBoard();
    // The score shown has caught up with the score.
    bool isUpdateResting() const override;

    // Board geometry.
    eng::Vec2 getPointByRowCol(int row, int col) const override;
    bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const override;
    eng::Vec2 boardOrigin() const { return boardOrigin_; }
    // The cell sprite of (row, col); null off the board or before it is built.
    SquareGameElement* cellSprite(int row, int col) const override;

    void enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type);
    void enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type);

protected:
    // What a board supplies.
    virtual std::unique_ptr<SquareBoard> newBoard(RandomSource& random) const = 0;
    virtual SquareGameElement* newCell(int row, int col) const = 0;
    // Movement of the grey-out animation for a cell holding that value.
    virtual std::string greyMovement(int cellValue) const { return "Animation1"; }
    // A cell of a full line that clears in its own way (a gem board's cross cell): it gets no
    // ordinary clear effect and does not advance its line's counter.
    virtual bool clearsOnItsOwn(BoardCell cell) const { return false; }
    // After the cells of a placement's full lines have been cleared on screen.
    virtual void afterLinesCleared(const Placement& placement) {}

    void showPlaced(SquarePendingNode* piece, const Placement& placement) override;
    void showPreview(SquareGameElement& cell, int group) const override;
    void newGameShown() override;  // the cells, pieces and labels of the model's game, at once

    // The game's steps as the screen plays them out.
    void removePendingNode(SquarePendingNode* piece, const Placement& placement);
    void resetAllPendingNode();
    void checkToCrush(const Placement& placement, eng::Vec2 popupAt);
    void crushPendingTiles(const Placement& placement, eng::Vec2 popupAt);
    void animScore(eng::Vec2& p, int value, bool rise, bool second);
    void GameOverGrey(const std::vector<CellValue>& emptied) override;
    float overlayDelay() const override { return 2.5f; }

private:
    HeldImages effectImages_;  // decoded ahead for the first clear
    void setUpLayout(const eng::Size& visible);
    void setUpTouches();
    void buildCells();
    void removeCells();
    void removePieces();
    void afterPlacement(float seconds);  // the game-over test, once the placement has settled
    void crushCell(BoardCell at, int& lineCounter);
    // Where the score pop-up of a placement rises: under the shape's last row, half its column
    // span right of the anchor.
    eng::Vec2 getMatchPos(const SquarePendingNode& piece, BoardCell anchor) const;

    SquareBoardSettings settings_;

    eng::Vec2 boardOrigin_;
    eng::Vec2 slotCentre_;
    eng::Rect slotRects_[3];  // middle, left, right
    SquareGameElement* cells_[kBoardSize][kBoardSize] = {};
};
