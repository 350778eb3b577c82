#pragma once
// The screen of a square board. It owns the board's rules (a SquareBoard model), turns touches
// into the model's calls and animates what the model answers: the 100 cell sprites show blocks,
// the three piece nodes follow the model's waiting pieces, a placement's result is played out as
// blocks, clears, the score pop-up and the delayed game-over test. The boards built on it
// (classic, gem) supply their model and their cell and piece sprites through the few hooks at the
// end of this class; their kind says where their game is saved and their best score.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boards/BoardEffects.h"
#include "boards/BoardScreen.h"
#include "boards/BoardState.h"
#include "boards/square/SquareBoard.h"
#include "boards/square/SquareBoardGeometry.h"
#include "boards/square/SquareGameElement.h"
#include "boards/square/SquarePendingNode.h"
#include "engine/core/Layer.h"
#include "state/BoardKinds.h"

class GameManage;

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

// How a board lays its pieces out.
struct SquareBoardSettings {
    SlotLayout freshSlots{175.0f, 182.0f, 245.0f, 91.0f};  // at a fresh start or a resume
    SlotLayout playedSlots = kPlayedSlots;                 // after a placement
    float nearestSearchStart = 0;  // start of the nearest-cell search; 0: the window height
};

class SquareBoardLayer : public eng::LayerColor, public BoardScreen {
public:
    // The board's kind says where its game is saved and which best score it plays for.
    SquareBoardLayer(GameManage& game, BoardKind kind, SquareBoardSettings settings);
    ~SquareBoardLayer() override;

    bool init() override;
    void update(float dt) override;
    // The score shown has caught up with the score.
    bool isUpdateResting() const override;

    // The rules and the state of the game being shown.
    const SquareBoard& board() const { return *model_; }
    int score() const { return model_->score(); }
    int shownScore() const { return shownScore_; }
    // From the game-over verdict until the next game begins.
    bool isGameOver() const { return model_->gameOver(); }

    // Board geometry.
    eng::Vec2 getPointByRowCol(int row, int col) const;
    bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const;
    eng::Vec2 boardOrigin() const { return boardOrigin_; }

    // The waiting pieces, in the model's list order, and the one being held.
    const std::vector<SquarePendingNode*>& pendingNodes() const { return pendingNodes_; }
    SquarePendingNode* selectedNode() const { return selectedNode_; }
    // The cell sprite of (row, col); null off the board or before it is built.
    SquareGameElement* cellSprite(int row, int col) const;
    // Cells showing the dragged piece's translucent preview, row by row.
    const std::vector<BoardCell>& previewCells() const { return preview_; }

    // Touch routing; every touch is claimed. Cancelled touches are not handled.
    bool onTouchBegan(eng::Vec2 p);
    void onTouchMoved(eng::Vec2 p);
    void onTouchEnded(eng::Vec2 p);

    void enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type);
    void enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type);

    // A fresh game in place (the pause and game-over overlays).
    void restart() override;
    // Writes the game in progress into the saved record and the records to the store. A game
    // that has reached its verdict is never written back: its saved game is already erased.
    void saveMatrixData() override;
    // The hint and game-over test: dims the pieces that fit nowhere; ends the game when none fits.
    void checkGameOver();

    BoardState boardState() const override;
    bool isOnScreen() const override { return isRunning(); }

protected:
    // What a board supplies.
    virtual std::unique_ptr<SquareBoard> newBoard(RandomSource& random) const = 0;
    virtual SquarePendingNode* newPiece() const = 0;
    virtual SquareGameElement* newCell(int row, int col) const = 0;
    // The running score has just passed the best for the first time in this game.
    virtual void onBestPassed() {}
    // Movement of the grey-out animation for a cell holding that value.
    virtual std::string greyMovement(int cellValue) const { return "Animation1"; }
    // A cell of a full line that clears in its own way (a gem board's cross cell): it gets no
    // ordinary clear effect and does not advance its line's counter.
    virtual bool clearsOnItsOwn(BoardCell cell) const { return false; }
    // After the cells of a placement's full lines have been cleared on screen.
    virtual void afterLinesCleared(const Placement& placement) {}
    // True while cells are about to be freed (a gem board's blasts): the game-over test then
    // waits, and the board runs it again when they are.
    virtual bool verdictMustWait() const { return false; }

    SquareBoard& model() { return *model_; }

    GameManage& game() const { return game_; }
    BoardKind kind() const { return kind_; }
    void playSound(const std::string& file) const;

    // The game's steps as the screen plays them out.
    void loadFromArchieve();
    void fadeIn(SquarePendingNode* piece, eng::Vec2 p);
    void fadeOut(SquarePendingNode* piece);
    // The fit test where the held piece is now; on success the preview shows where it lands.
    std::optional<BoardCell> matchTiles(SquarePendingNode* piece);
    void resetTipsTiles();
    void showTipsTiles(int group);
    void removePendingNode(SquarePendingNode* piece, const Placement& placement);
    void bornPendingNode(PieceId id);
    void resetAllPendingNode();
    void checkToCrush(const Placement& placement, eng::Vec2 popupAt);
    void crushPendingTiles(const Placement& placement, eng::Vec2 popupAt);
    void animScore(eng::Vec2& p, int value, bool rise, bool second);
    void GameOverGrey(const std::vector<CellValue>& emptied);
    void showGameOver();

    // Runs fn after a delay, unless a new game has begun by then.
    void runAfter(float seconds, std::function<void()> fn);

private:
    HeldImages effectImages_;  // decoded ahead for the first clear
    void setUpLayout(const eng::Size& visible);
    void setUpTouches();
    void newGameShown();  // the cells, pieces and labels of the model's game, at once
    void buildCells();
    void removeCells();
    void removePieces();
    void showScoreLabels();
    void afterPlacement(float seconds);  // the game-over test, once the placement has settled
    void crushCell(BoardCell cell, int& lineCounter);
    // Where the score pop-up of a placement rises: under the shape's last row, half its column
    // span right of the anchor.
    eng::Vec2 getMatchPos(const SquarePendingNode& piece, BoardCell anchor) const;

    GameManage& game_;
    const BoardKind kind_;
    SquareBoardSettings settings_;
    CLibraryRandom random_;
    std::unique_ptr<SquareBoard> model_;

    eng::Vec2 boardOrigin_;
    eng::Vec2 slotCentre_;
    eng::Rect slotRects_[3];  // middle, left, right
    SquarePendingNode* selectedNode_ = nullptr;
    std::vector<SquarePendingNode*> pendingNodes_;  // parallel to the model's waiting pieces
    std::vector<BoardCell> preview_;
    SquareGameElement* cells_[kBoardSize][kBoardSize] = {};
    int shownScore_ = 0;
    bool newRecordShown_ = false;
    eng::ui::TextAtlas* curScoreLabel_ = nullptr;
    eng::ui::TextAtlas* bestScoreLabel_ = nullptr;
    unsigned gameSerial_ = 0;  // counts games begun on this layer
};
