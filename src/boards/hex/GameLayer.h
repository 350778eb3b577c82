#pragma once
// The screen of the hexagonal board (board mode 2). It owns the board's rules (a HexBoard model),
// turns touches into its calls and animates what it answers: the 61 cell sprites, the three
// waiting pieces, one full line cleared every half second with its pop-ups and combo sounds, the
// score counter, the new-best celebration, the hints and the game-over wave. Shows itself in the
// environment record's view (hexLayer) while it lives; the launcher puts it as the only child of a
// scene named "hex".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boards/BoardEffects.h"
#include "boards/BoardScreen.h"
#include "boards/BoardState.h"
#include "boards/hex/GameElement.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingNode.h"
#include "engine/core/Layer.h"
#include "state/BoardKinds.h"

class GameManage;

namespace eng::ui {
class TextAtlas;
enum class TouchEventType;
}  // namespace eng::ui

class GameLayer : public eng::LayerColor, public BoardScreen {
public:
    // The game state and the catalogue must outlive the layer.
    static GameLayer* create(GameManage& game, const PendingTileManager& shapes);

    GameLayer(GameManage& game, const PendingTileManager& shapes);
    ~GameLayer() override;

    bool init() override;
    void update(float dt) override;
    // No line left to clear and the score shown has caught up with the score.
    bool isUpdateResting() const override;

    const HexBoard& board() const { return *model_; }
    int score() const { return model_->score(); }
    int shownScore() const { return shownScore_; }
    bool isGameOver() const { return model_->gameOver(); }
    // True while full lines are being cleared, one every half second.
    bool isCrushing() const { return model_->isClearing(); }

    // Board geometry: the centre of cell (row, col), and the cell under a point (the nearest cell
    // centre, accepted closer than 48 units).
    eng::Vec2 getPointByRowCol(int row, int col) const;
    bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const;

    const std::vector<PendingNode*>& pendingNodes() const { return pendingNodes_; }
    PendingNode* selectedNode() const { return selectedNode_; }
    GameElement* cellSprite(int row, int col) const;
    const std::vector<BoardCell>& previewCells() const { return preview_; }

    bool onTouchBegan(eng::Vec2 p);
    void onTouchMoved(eng::Vec2 p);
    void onTouchEnded(eng::Vec2 p);

    void enterBtnPause(eng::Ref* sender, eng::ui::TouchEventType type);
    void enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type);

    void restart() override;
    // A game that has reached its verdict is never written back.
    void saveMatrixData() override;
    void checkGameOver();

    BoardState boardState() const override;
    bool isOnScreen() const override { return isRunning(); }

private:
    HeldImages effectImages_;  // decoded ahead for the first clear
    void setUpLayout(const eng::Size& visible);
    void loadFromArchieve();
    void newGameShown();
    void playSound(const std::string& file) const;
    void fadeIn(PendingNode* piece, eng::Vec2 p);
    void fadeOut(PendingNode* piece);
    std::optional<BoardCell> matchTiles(PendingNode* piece);
    void resetTipsTiles();
    void showTipsTiles(int group);
    void removePendingNode(PendingNode* piece, const HexPlacement& placement);
    void bornPendingNode(PieceId id);
    void resetAllPendingNode();
    void checkToCrush(const HexPlacement& placement);
    void showLineClear(const HexLineClear& line);
    void animScore(eng::Vec2 p, int value, bool fly);
    void updateScoreCounter();
    void GameOverGrey(const std::vector<CellValue>& emptied);
    void showGameOver();
    void runAfter(float seconds, std::function<void()> fn);

    static constexpr BoardKind kKind = BoardKind::Hex;

    GameManage& game_;
    const PendingTileManager& shapes_;
    CLibraryRandom random_;
    std::unique_ptr<HexBoard> model_;

    eng::Vec2 boardOrigin_;
    eng::Vec2 slotCentre_;
    eng::Rect slotRects_[3];  // middle, left, right
    PendingNode* selectedNode_ = nullptr;
    std::vector<PendingNode*> pendingNodes_;  // parallel to the model's waiting pieces
    std::vector<BoardCell> preview_;
    GameElement* cells_[kHexGridSize][kHexGridSize] = {};
    int shownScore_ = 0;
    bool newRecordShown_ = false;
    eng::ui::TextAtlas* curScoreLabel_ = nullptr;
    eng::ui::TextAtlas* bestScoreLabel_ = nullptr;
    unsigned gameSerial_ = 0;
};
