#pragma once
// The screen of the hexagonal board (board mode 2). It owns the board's rules (a HexBoard model),
// turns touches into its calls and animates what it answers: the 61 cell sprites, the three
// waiting pieces, one full line cleared every half second with its pop-ups and combo sounds, the
// score counter, the new-best celebration, the hints and the game-over wave. Shows itself in the
// environment record's view (hexLayer) while it lives; the launcher puts it as the only child of a
// scene named "hex".

#include <memory>
#include <string>
#include <vector>

#include "boards/BoardEffects.h"
#include "boards/BoardLayer.h"
#include "boards/hex/GameElement.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingNode.h"
#include "engine/scene/Layer.h"

// The game state, the board kinds, the layer and the button events come with BoardLayer.h.

class GameLayer : public BoardLayer<HexBoard, PendingNode, GameElement> {
public:
    // The game state and the catalogue must outlive the layer.
    static GameLayer* create(GameManage& game, const PendingTileManager& shapes);

    GameLayer(GameManage& game, const PendingTileManager& shapes);
    ~GameLayer() override;

    bool init() override;
    void update(float dt) override;
    // The images the board's build shows (its layout's, the background, the cells and the
    // pieces), for decoding them ahead.
    static std::vector<std::string> imagesAtBuild();
    // No line left to clear and the score shown has caught up with the score.
    bool isUpdateResting() const override;

    // True while full lines are being cleared, one every half second.
    bool isCrushing() const { return model_->isClearing(); }

    // Board geometry: the centre of cell (row, col), and the cell under a point (the nearest cell
    // centre, accepted closer than 48 units).
    eng::Vec2 getPointByRowCol(int row, int col) const override;
    bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const override;
    GameElement* cellSprite(int row, int col) const override;

    void enterBtnPause(eng::Ref* sender, eng::ui::TouchEventType type);
    void enterBtnMenu(eng::Ref* sender, eng::ui::TouchEventType type);

protected:
    void showPlaced(PendingNode* piece, const HexPlacement& placement) override;
    void newGameShown() override;
    PendingNode* newPiece() const override;
    // The hexagonal best follows the running score from the moment it is passed.
    void onBestPassed() override;

private:
    HeldImages effectImages_;  // decoded ahead for the first clear
    void setUpLayout(const eng::Size& visible);
    void removePendingNode(PendingNode* piece, const HexPlacement& placement);
    void resetAllPendingNode();
    void checkToCrush(const HexPlacement& placement);
    void showLineClear(const HexLineClear& line);
    void animScore(eng::Vec2 p, int value, bool fly);
    void GameOverGrey(const std::vector<CellValue>& emptied) override;
    float overlayDelay() const override { return 2.3f; }
    // While lines are still being cleared, cells are about to be freed: the test that runs after
    // the last line decides.
    bool verdictMustWait() const override { return model_->isClearing(); }

    const PendingTileManager& shapes_;

    eng::Vec2 boardOrigin_;
    eng::Vec2 slotCentre_;
    eng::Rect slotRects_[3];  // middle, left, right
    GameElement* cells_[kHexGridSize][kHexGridSize] = {};
};
