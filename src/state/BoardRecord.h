#pragma once
// One board's part of a saved record, read and written through named slots: the cells, the
// score of the game in progress and the waiting pieces. The byte layout is the record's own
// (SavedRecords.h); this only names where each value lives.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "state/SavedRecords.h"

// A waiting piece as saved: its shape's (group, variant) in the board's catalogue.
struct PieceId {
    int group = 0;
    int variant = 0;
    friend bool operator==(const PieceId&, const PieceId&) = default;
};

// Where a board's values start in its record.
struct BoardSlots {
    int cells;       // cell (r, c) at cells + columns r + c
    int cellCount;   // rows × columns of the board's grid
    int score;       // score of the game in progress
    int pieces;      // (group, variant) pairs from here
    int pieceCount;  // number of pairs
};

inline constexpr BoardSlots kClassicBoardSlots{
    MatrixSlot::kClassicCells, MatrixSlot::kClassicCellCount, MatrixSlot::kClassicScore,
    MatrixSlot::kClassicPieces, 3};
inline constexpr BoardSlots kGemBoardSlots{GemSlot::kCells, GemSlot::kCellCount, GemSlot::kScore,
                                           GemSlot::kPieces, 3};
inline constexpr BoardSlots kHexBoardSlots{MatrixSlot::kHexCells, MatrixSlot::kHexCellCount,
                                           MatrixSlot::kHexScore, MatrixSlot::kHexPieces, 3};

// Typed access to one board's slots of a record; the record stays owned by its holder.
class BoardRecord {
public:
    template <std::size_t N>
    BoardRecord(std::array<int32_t, N>& record, BoardSlots slots)
        : data_(record.data()), size_(N), slots_(slots) {
        assert(slots.cells + slots.cellCount <= static_cast<int>(N));
        assert(slots.pieces + 2 * slots.pieceCount <= static_cast<int>(N));
        assert(slots.score < static_cast<int>(N));
    }

    const BoardSlots& slots() const { return slots_; }

    int cell(int index) const { return at(slots_.cells + index); }
    void setCell(int index, int value) { at(slots_.cells + index) = value; }

    int score() const { return at(slots_.score); }
    void setScore(int value) { at(slots_.score) = value; }

    PieceId piece(int k) const {
        return {at(slots_.pieces + 2 * k), at(slots_.pieces + 2 * k + 1)};
    }
    void setPiece(int k, PieceId id) {
        at(slots_.pieces + 2 * k) = id.group;
        at(slots_.pieces + 2 * k + 1) = id.variant;
    }

private:
    int32_t& at(int index) const {
        assert(index >= 0 && static_cast<std::size_t>(index) < size_);
        return data_[index];
    }

    int32_t* data_;
    [[maybe_unused]] std::size_t size_;  // checked by the assertions only
    BoardSlots slots_;
};
