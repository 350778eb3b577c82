#pragma once
// Boards written as text for the board tests, one string a row, row 0 first: '.' an empty cell,
// '-' a position the board does not have (empty too), '#' colour 3, a digit that colour, 'x' a
// gem board's cross cell (100). Also the lists the tests compare: pieces as "(group,variant)"
// and cells as (row, col) pairs, and a saved game's grid and pieces written into its slots.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "state/BoardRecord.h"

namespace boardtext {

template <std::size_t N>
using Rows = std::array<std::string, N>;

inline int valueOf(char ch) {
    if (ch == '.' || ch == '-') return -1;
    if (ch == 'x') return 100;
    if (ch == '#') return 3;
    return ch - '0';
}

// How a board's cell reads: 100 (a value the square and hexagonal boards keep but never show)
// as '?', as any other value that is not a colour.
inline char charOf(int value) {
    if (value == -1) return '.';
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    return '?';
}

// How a gem board's cell reads: its cross cells as 'x'.
inline char gemCharOf(int value) {
    return value == 100 ? 'x' : charOf(value);
}

// The grid as its cells read back: every mark as the value it stands for, written again.
template <std::size_t N>
std::string textOf(const Rows<N>& g) {
    std::string s;
    for (const std::string& row : g) {
        for (char ch : row) s += ch == '-' || ch == 'x' ? ch : charOf(valueOf(ch));
        s += '\n';
    }
    return s;
}

// rows x cols cells, each written by `cellAt(row, col)`.
template <class CellAt>
std::string textOfCells(int rows, int cols, CellAt cellAt) {
    std::string s;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) s += cellAt(r, c);
        s += '\n';
    }
    return s;
}

// These cells marked `ch`; none of them may be a position the board does not have.
template <std::size_t N, class Cell>
Rows<N> with(Rows<N> g, std::initializer_list<Cell> cells, char ch = '#') {
    for (Cell c : cells) {
        EXPECT_NE(g[c.row][c.col], '-') << c.row << "," << c.col << " is not on the board";
        g[c.row][c.col] = ch;
    }
    return g;
}

inline std::string describe(const std::vector<PieceId>& pieces) {
    std::string s;
    for (PieceId p : pieces) {
        s += "(" + std::to_string(p.group) + "," + std::to_string(p.variant) + ")";
    }
    return s;
}

template <class Cell>
std::vector<std::pair<int, int>> cellsOf(const std::vector<Cell>& cells) {
    std::vector<std::pair<int, int>> v;
    v.reserve(cells.size());
    for (Cell c : cells) v.emplace_back(c.row, c.col);
    return v;
}

// A saved game's grid written into its record: cell (r, c) at first + cols * r + c; its pieces'
// (group, variant) pairs one after another from `firstPiece`.
template <class Record, std::size_t N>
void writeGrid(Record& record, const Rows<N>& grid, int first, int cols) {
    for (int row = 0; row < int(N); ++row) {
        for (int col = 0; col < cols; ++col)
            record[first + cols * row + col] = valueOf(grid[row][col]);
    }
}

template <class Record>
void writePieces(Record& record, int firstPiece, const std::array<PieceId, 3>& pieces) {
    for (int k = 0; k < 3; ++k) {
        record[firstPiece + 2 * k] = pieces[k].group;
        record[firstPiece + 2 * k + 1] = pieces[k].variant;
    }
}

}  // namespace boardtext
