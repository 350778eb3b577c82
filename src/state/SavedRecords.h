#pragma once
// The three saved records: arrays of signed 32-bit integers in the machine's byte order, stored
// byte for byte under "data", "matrixdata" and "gemmatrixdata" (no header, no checksum).

#include <array>
#include <cstdint>

// "data": five integers. Note the order of the best scores: classic, hexagonal, gem.
using PlayerRecord = std::array<int32_t, 5>;
// "matrixdata": the saved classic and hexagonal games.
using MatrixRecord = std::array<int32_t, 195>;
// "gemmatrixdata": the saved gem game.
using GemMatrixRecord = std::array<int32_t, 108>;

static_assert(sizeof(PlayerRecord) == 20);
static_assert(sizeof(MatrixRecord) == 780);
static_assert(sizeof(GemMatrixRecord) == 432);

// Integer indices into PlayerRecord.
namespace PlayerSlot {
inline constexpr int kReserved0 = 0;
inline constexpr int kClassicBest = 1;  // byte offset 4
inline constexpr int kHexBest = 2;      // byte offset 8
inline constexpr int kGemBest = 3;      // byte offset 12
inline constexpr int kReserved1 = 4;
}  // namespace PlayerSlot

// Integer indices into MatrixRecord.
namespace MatrixSlot {
inline constexpr int kClassicCells = 0;  // 100 cells, cell (r, c) at 10 r + c
inline constexpr int kClassicCellCount = 100;
inline constexpr int kHexCells = 100;  // 9 x 9 grid, cell (r, c) at 100 + 9 r + c
inline constexpr int kHexCellCount = 81;
inline constexpr int kClassicScore = 181;
inline constexpr int kHexScore = 182;
inline constexpr int kClassicPieces = 183;  // three (group, variant) pairs, 183 to 188
inline constexpr int kHexPieces = 189;      // three (group, variant) pairs, 189 to 194
inline constexpr int kPieceSlots = 6;
}  // namespace MatrixSlot

// Integer indices into GemMatrixRecord.
namespace GemSlot {
inline constexpr int kCells = 0;  // 100 cells; 100 marks a cross cell
inline constexpr int kCellCount = 100;
inline constexpr int kScore = 100;
inline constexpr int kReserved = 101;
inline constexpr int kPieces = 102;  // three (group, variant) pairs, 102 to 107; (-1, -1) used up
inline constexpr int kPieceSlots = 6;
}  // namespace GemSlot

inline constexpr int32_t kEmptyCell = -1;

// Values at program load: empty boards (-1 cells), zero scores and pieces.
constexpr PlayerRecord initialPlayerRecord() {
    return PlayerRecord{};
}

constexpr MatrixRecord initialMatrixRecord() {
    MatrixRecord r{};
    for (int i = 0; i < MatrixSlot::kClassicCellCount; ++i) r[MatrixSlot::kClassicCells + i] = -1;
    for (int i = 0; i < MatrixSlot::kHexCellCount; ++i) r[MatrixSlot::kHexCells + i] = -1;
    return r;
}

constexpr GemMatrixRecord initialGemMatrixRecord() {
    GemMatrixRecord r{};
    for (int i = 0; i < GemSlot::kCellCount; ++i) r[GemSlot::kCells + i] = -1;
    return r;
}
