#pragma once
// One piece shape of a board: an N × N mask of cells with its place in the board's catalogue.
// Pieces on the screen point at these records; they never copy or free them.

#include <optional>

#include "boards/rules/BoardCell.h"

template <int N>
struct PieceMask {
    static constexpr int kSize = N;

    int mask[N][N] = {};  // row-major, 1 where the shape has a cell
    int group = 0;        // catalogue group, also the colour of its cells
    int variant = 0;      // place within the group

    // Copies the mask values; group and variant are set by the catalogue afterwards.
    void init(const int table[N][N]) {
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) mask[i][j] = table[i][j];
        }
    }

    int cellCount() const {
        int n = 0;
        for (const auto& row : mask) {
            for (int v : row) n += v > 0 ? 1 : 0;
        }
        return n;
    }

    // The first filled mask cell in row-major order: the one put on the board cell aimed at.
    // Nothing for an empty mask, which covers nothing and fits nowhere.
    std::optional<BoardCell> firstCell() const {
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) {
                if (mask[i][j] > 0) return BoardCell{i, j};
            }
        }
        return std::nullopt;
    }
};
