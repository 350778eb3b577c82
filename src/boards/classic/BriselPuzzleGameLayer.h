#pragma once
// The classic board screen (board mode 0). Registers itself in gEnv->classicLayer while it
// lives. The launcher puts it as the only child of a scene named "classic". Public for others:
//   bool gameOver     - set from the game-over verdict until restart()
//   int score         - running score
//   saveMatrixData()  - writes the board, the pieces and the score into the saved records
//   restart()         - fresh game in place (pause and game-over overlays)
// and boardState() for the desktop's state dump.

#include "boards/square/SquareBoardLayer.h"

class BriselPuzzleGameLayer : public SquareBoardLayer {
public:
    static BriselPuzzleGameLayer* create();

    BriselPuzzleGameLayer();
    ~BriselPuzzleGameLayer() override;

    // First classic game of the installation: opens the how-to page once.
    void onEnterTransitionDidFinish() override;

protected:
    const SquareTileCatalogue* catalogue() const override;
    SquarePendingNode* newPiece() const override;
    SquareGameElement* newCell(int row, int col) const override;
    int& recordSlot(int index) override;
    bool hasSavedGame() const override;
    void resetSavedGame() override;
    void writeRecords() override;
    int bestScore() const override;
    void recordBestScore(int score) override;
    void onBestPassed() override;
    void recordFinalScore(int score) override;
    void playSound(const std::string& file) const override;
    void openPauseOverlay() override;
    void openGameOverOverlay() override;
    void leaveBoard() override;
    bool isChineseDevice() const override;
    bool isTallScreen() const override;
    void showBanner() override;
    void stopMusic() override;
};
