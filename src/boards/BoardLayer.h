#pragma once
// The screen of a board over its rules, written once for every grid: it owns the board's model,
// keeps the waiting pieces parallel to the model's list, routes the touches (pick up, drag with
// the preview, drop), writes and reads the saved game, and starts a fresh one. What differs
// between the boards is in the hooks: where a cell sits on screen and its sprite, how a game is
// laid out, and what is shown after a piece has been placed (the square boards' clears, the
// hexagonal board's queued lines).
//
// Model: SquareBoard or HexBoard (or a board built on them); Piece: the board's WaitingPiece with
// `tile`, the shape it shows; Cell: the board's cell sprite with setMyColor().

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "boards/BoardLayerBase.h"
#include "boards/PieceTray.h"
#include "boards/Random.h"
#include "boards/rules/BoardCell.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "state/GameManage.h"

template <class Model, class Piece, class Cell>
class BoardLayer : public BoardLayerBase {
public:
    using Placement = typename decltype(std::declval<Model&>().place(0, 0, 0))::value_type;

    // The rules and the state of the game being shown.
    const Model& board() const { return *model_; }
    int score() const { return model_->score(); }
    // From the game-over verdict until the next game begins.
    bool isGameOver() const { return model_->gameOver(); }

    // The waiting pieces, in the model's list order, and the one being held.
    const std::vector<Piece*>& pendingNodes() const { return pendingNodes_; }
    Piece* selectedNode() const { return selectedNode_; }
    // Cells showing the dragged piece's preview, row by row.
    const std::vector<BoardCell>& previewCells() const { return preview_; }

    // Board geometry: the centre of cell (row, col), the cell under a point and its sprite (null
    // where the board has none).
    virtual eng::Vec2 getPointByRowCol(int row, int col) const = 0;
    virtual bool getRowAndColByPoint(eng::Vec2 p, int& row, int& col) const = 0;
    virtual Cell* cellSprite(int row, int col) const = 0;

    // Touch routing; every touch is claimed. Cancelled touches are not handled.
    bool onTouchBegan(eng::Vec2 p) {
        if (isGameOver()) return true;
        if (pickUpAt(pendingNodes_, selectedNode_, p) != nullptr) playSound("Click-shape.mp3");
        return true;
    }

    void onTouchMoved(eng::Vec2 p) {
        if (isGameOver()) {
            putBackHeld(selectedNode_);
            return;
        }
        if (selectedNode_ == nullptr) return;
        selectedNode_->setPosition(p + selectedNode_->getOffsetSize());
        matchTiles(selectedNode_);
    }

    void onTouchEnded(eng::Vec2 p) {
        if (isGameOver()) {
            putBackHeld(selectedNode_);
            return;
        }
        if (selectedNode_ == nullptr) return;
        Piece* piece = selectedNode_;
        selectedNode_ = nullptr;
        std::optional<Placement> placement;
        if (std::optional<BoardCell> anchor = matchTiles(piece)) {
            placement = model_->place(indexOfPiece(pendingNodes_, piece), anchor->row, anchor->col);
        }
        if (!placement) {
            resetTipsTiles();
            playSound("Move-Fail.mp3");
            piece->putBack();
            return;
        }
        // The placed blocks go over the preview, which stays beneath them.
        for (BoardCell c : placement->filled) {
            if (Cell* cell = cellSprite(c.row, c.col)) {
                cell->setMyColor(placement->shape.group);
                cell->runAction(eng::FadeIn::create(0.1f));
            }
        }
        preview_.clear();
        showPlaced(piece, *placement);
        playSound("Move-Success.mp3");
        // Every placement is kept at once, so that a killed process loses at most the move being
        // made (a phone may end the app without a call to the background).
        saveMatrixData();
    }

    // The hint and game-over test: dims the pieces that fit nowhere; ends the game when none
    // fits. Tests still pending from earlier placements find the game already decided.
    void checkGameOver() {
        if (model_->gameOver() || verdictMustWait()) return;
        GameOverVerdict verdict = model_->checkGameOver();
        for (std::size_t k = 0; k < pendingNodes_.size() && k < verdict.pieceFits.size(); ++k) {
            pendingNodes_[k]->setDimmed(!verdict.pieceFits[k]);
        }
        if (!verdict.over) return;
        putBackHeld(selectedNode_);
        recordVerdict(model_->score());
        GameOverGrey(verdict.emptied);
        endAfterVerdict(overlayDelay());
    }

    BoardState boardState() const override {
        BoardState state;
        state.score = model_->score();
        state.shownScore = shownScore_;
        state.gameOver = model_->gameOver();
        for (int r = 0; r < Model::kSize; ++r) {
            std::vector<std::optional<int>> line;
            for (int c = 0; c < Model::kSize; ++c) {
                if (cellSprite(r, c) == nullptr) {
                    line.push_back(std::nullopt);
                } else {
                    line.push_back(model_->cell(r, c));
                }
            }
            state.cells.push_back(std::move(line));
        }
        const std::vector<PieceId>& ids = model_->pieces();
        for (std::size_t i = 0; i < pendingNodes_.size(); ++i) {
            state.pieces.push_back(pendingNodes_[i]->describe(i < ids.size() ? ids[i] : PieceId{}));
            if (pendingNodes_[i] == selectedNode_) state.selected = static_cast<int>(i);
        }
        return state;
    }

    // A fresh game in place (the pause and game-over overlays).
    void restart() override {
        eraseSavedGame();
        newRecordShown_ = false;
        model_->restart();
        newGameShown();
    }

    // Writes the game in progress into the saved record and the records to the store. A game
    // that has reached its verdict is never written back: its saved game is already erased.
    void saveMatrixData() override {
        if (model_->gameOver()) return;
        BoardRecord record = game().savedGame(kind());
        model_->saveTo(record);
        game().saveData();
    }

protected:
    static constexpr float kResumeCheckDelay = 0.4f;

    BoardLayer(GameManage& game, BoardKind kind) : BoardLayerBase(game, kind) {}

    // What is shown once the piece has been put on the board: it leaves for its cells, the
    // pieces drawn come in, and the placement's lines are played out.
    virtual void showPlaced(Piece* piece, const Placement& placement) = 0;
    // The cells, pieces and labels of the model's game, at once.
    virtual void newGameShown() = 0;
    // A new piece node of the board's kind, with no shape yet.
    virtual Piece* newPiece() const = 0;

    // A piece drawn into the list: it comes in from beyond the right edge, at its slot's scale,
    // for the board to lay out.
    void bornPendingNode(PieceId id) {
        Piece* piece = newPiece();
        const auto* tile = model_->catalogue().getTiles(id.group, id.variant);
        if (piece == nullptr || tile == nullptr) {
            eng::log("%s board: could not show the new piece (%d, %d)", boardKind(kind()).title,
                     id.group, id.variant);
            return;
        }
        piece->tile = tile;
        piece->configData();
        piece->setScale(Piece::kSlotScale);
        addChild(piece, Piece::kWaitingZ);
        float w = eng::Director::instance().getVisibleSize().width;
        piece->setPosition(w + piece->offsetSize.width, 0.0f);
        pendingNodes_.push_back(piece);
    }

    // The first game on the layer, once it is laid out: the saved one when there is one, else a
    // fresh one. The boards play without music.
    void beginFirstGame() {
        shownScore_ = 0;
        scheduleUpdate();
        if (game().hasSavedGame(kind())) {
            loadFromArchieve();
        } else {
            restart();
        }
        showAdvertAndStopMusic();
    }

    // The model's saved game; a resumed game may already be stuck, so it is tested once it is
    // on screen.
    void loadFromArchieve() {
        const BoardRecord record = game().savedGame(kind());
        if (int replaced = model_->loadFrom(record)) {
            eng::log("%s board: %d saved piece(s) named no shape; drawn at random instead",
                     boardKind(kind()).title, replaced);
        }
        // A game that had already reached the best does not celebrate passing it again.
        newRecordShown_ = model_->score() >= game().bestScore(kind());
        newGameShown();
        runAfter(kResumeCheckDelay, [this] { checkGameOver(); });
    }

    // True while cells are about to be freed (a gem board's blasts, the hexagonal board's queued
    // lines): the game-over test then waits, and the board runs it again when they are.
    virtual bool verdictMustWait() const { return false; }
    // The game-over wave over the cells the verdict emptied.
    virtual void GameOverGrey(const std::vector<CellValue>& emptied) = 0;
    // Seconds from the wave's sound to the game-over overlay.
    virtual float overlayDelay() const = 0;

    // The fit test where the held piece is now; on success the preview shows where it lands.
    std::optional<BoardCell> matchTiles(Piece* piece) {
        resetTipsTiles();
        if (piece == nullptr || piece->tile == nullptr) return std::nullopt;
        eng::Vec2 first =
            convertToNodeSpace(piece->convertToWorldSpace(piece->firstCellPosition()));
        int row = 0;
        int col = 0;
        if (!getRowAndColByPoint(first, row, col)) return std::nullopt;
        if (!Model::isCell(row, col)) return std::nullopt;
        std::optional<std::vector<BoardCell>> covered = model_->cover(*piece->tile, row, col);
        if (!covered) return std::nullopt;
        preview_ = std::move(*covered);
        showTipsTiles(piece->tile->group);
        return BoardCell{row, col};
    }

    void resetTipsTiles() {
        for (BoardCell c : preview_) {
            if (Cell* cell = cellSprite(c.row, c.col)) cell->setMyColor(-1);
        }
        preview_.clear();
    }

    void showTipsTiles(int group) {
        for (BoardCell c : preview_) {
            if (Cell* cell = cellSprite(c.row, c.col)) showPreview(*cell, group);
        }
    }
    // A cell of the preview: the colour of the held piece (the square boards show it
    // translucent).
    virtual void showPreview(Cell& cell, int group) const { cell.setMyColor(group); }

    Model& model() { return *model_; }

    GameRandom random_;
    std::unique_ptr<Model> model_;
    Piece* selectedNode_ = nullptr;
    std::vector<Piece*> pendingNodes_;  // parallel to the model's waiting pieces
    std::vector<BoardCell> preview_;
};
