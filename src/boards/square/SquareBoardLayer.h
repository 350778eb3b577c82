#pragma once
// The screen of a square board: 100 cells, three waiting pieces, the touch routing that picks a
// piece up, drags it with a preview and drops it, the line check with its effects and score, the
// score counter, the game-over test, and saving and resuming the game. The boards built on it
// (classic, gem) supply their catalogue, their saved-game slots, their best score and the few
// rules in which they differ, through the hooks at the end of this class.

#include <functional>
#include <string>
#include <vector>

#include "app/BoardState.h"
#include "boards/square/SquareBoardGeometry.h"
#include "boards/square/SquareCellGrid.h"
#include "boards/square/SquareGameElement.h"
#include "boards/square/SquarePendingNode.h"
#include "boards/square/SquareTileCatalogue.h"
#include "engine/core/Layer.h"

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

// Where a board keeps its game in its saved record, and the rules it sets by value.
struct SquareBoardSettings {
    int cellsSlot = 0;     // 10 r + c from here: colour index or -1
    int scoreSlot = 181;   // running score
    int piecesSlot = 183;  // (group, variant) of the three pieces in list order
    SlotLayout freshSlots{175.0f, 182.0f, 245.0f, 91.0f};  // at a fresh start or a resume
    SlotLayout playedSlots = kPlayedSlots;                 // after a placement
    float nearestSearchStart = 0;  // start of the nearest-cell search; 0: the window height
};

class SquareBoardLayer : public eng::LayerColor, public BoardStateSource, public SquareCellGrid {
public:
    eng::Vec2 boardOrigin;
    eng::Vec2 slotCentre;
    eng::Rect slotRects[3];  // middle, left, right
    SquarePendingNode* selectedNode = nullptr;
    std::vector<SquarePendingNode*> pendingNodes;  // slot order left, middle, right
    bool gameOver = false;
    std::vector<SquareGameElement*> crushList;
    int score = 0;
    int shownScore = 0;
    int lineCount = 0;
    bool newRecordShown = false;
    eng::ui::TextAtlas* curScoreLabel = nullptr;
    eng::ui::TextAtlas* bestScoreLabel = nullptr;
    SquareGameElement* cells[kBoardSize][kBoardSize] = {};

    explicit SquareBoardLayer(SquareBoardSettings settings);
    ~SquareBoardLayer() override;

    bool init() override;
    void update(float dt) override;

    // Board geometry.
    eng::Vec2 getPointByRowCol(int row, int col) const;
    bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const;

    // Touch routing; every touch is claimed. Cancelled touches are not handled.
    bool onTouchBegan(eng::Vec2 p);
    void onTouchMoved(eng::Vec2 p);
    void onTouchEnded(eng::Vec2 p);

    void fadeIn(SquarePendingNode* piece, eng::Vec2 p);
    void fadeOut(SquarePendingNode* piece);
    virtual void removePendingNode(SquarePendingNode* piece);
    void bornPendingNode();
    virtual void resetAllPendingNode();
    void resetTipsTiles();
    void showTipsTiles();

    void enterBtnPrev(eng::Ref* sender, eng::ui::TouchEventType type);
    void enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type);

    // Line clearing and scoring.
    void checkToCrush();
    virtual void pushToCrushList(const std::vector<SquareGameElement*>& line);
    virtual void crushPendingTiles(eng::Vec2 p);
    void animScore(eng::Vec2& p, int value, bool rise, bool second);

    // Beginnings and ends of a game.
    virtual void restart();
    virtual void loadFromArchieve();
    virtual void saveMatrixData();
    void checkGameOver();
    void GameOverGrey();
    void showGameOver();

    BoardState boardState() const override;

    // SquareCellGrid over the cell sprites.
    bool hasCell(int row, int col) const override;
    bool isFilled(int row, int col) const override;
    bool isMarked(int row, int col) const override;
    void setMarked(int row, int col, bool marked) override;
    void clearMarks() override { resetTipsTiles(); }

    const SquareBoardSettings& settings() const { return settings_; }

protected:
    // What a board supplies.
    virtual const SquareTileCatalogue* catalogue() const = 0;
    virtual SquarePendingNode* newPiece() const = 0;
    virtual SquareGameElement* newCell(int row, int col) const = 0;
    virtual int& recordSlot(int index) = 0;  // the board's saved record
    virtual bool hasSavedGame() const = 0;
    virtual void resetSavedGame() = 0;  // empty board, zero score, pieces 0; records written
    virtual void writeRecords() = 0;    // all records to the store
    virtual int bestScore() const = 0;
    virtual void recordBestScore(int score) = 0;   // stored and reported when higher
    virtual void recordFinalScore(int score) = 0;  // what the game-over overlay shows
    // The running score has just passed the best for the first time in this game.
    virtual void onBestPassed() {}
    // Movement of the grey-out animation for a cell of that colour.
    virtual std::string greyMovement(int colorIndex) const { return "Animation1"; }
    virtual void playSound(const std::string& file) const = 0;
    virtual void openPauseOverlay() = 0;
    virtual void openGameOverOverlay() = 0;
    virtual void leaveBoard() = 0;  // back to the menu
    virtual bool isChineseDevice() const = 0;
    virtual bool isTallScreen() const = 0;
    virtual void showBanner() = 0;
    virtual void stopMusic() = 0;

    // Builds a piece of a fresh or resumed game and puts it straight into its fresh slot (0 left,
    // 1 middle, 2 right), without animation.
    void placeInFreshSlot(SquarePendingNode* piece, int slot);
    // Builds the 100 cell sprites; values are the cells' colour indices (-1 empty).
    void buildCells(const int* values);
    void removeCells();
    void removePieces();
    void showScoreLabels();
    // Waiting pieces in the saved record: written when three wait; on resume a pair that names
    // no shape gives a random piece.
    virtual void savePieces();
    virtual void resumePieces();
    // Clears one cell of a full line with its effect; lineCounter counts the line's cells.
    virtual void crushCell(SquareGameElement* cell, int& lineCounter);
    // A random shape from the board's catalogue (null, with a log line, when there is none).
    const SquarePendingTile* drawTile() const;
    // Runs fn after a delay, unless a new game has begun by then.
    void runAfter(float seconds, std::function<void()> fn);

private:
    void setUpLayout(const eng::Size& visible);
    void setUpTouches();
    SquarePendingNode* pieceAt(eng::Vec2 p) const;
    void putBackSelected();
    void afterPlacement(float seconds);  // the game-over test, once the placement has settled
    int placedCells() const;

    SquareBoardSettings settings_;
    unsigned gameSerial_ = 0;  // counts games begun on this layer
};
