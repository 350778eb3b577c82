// The saved records of GameManage: their storage, validity tests, resets and best scores.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "state/GameManage.h"
#include "state/ScoreBounds.h"

namespace {

constexpr const char* kPlayerKey = "data";
constexpr const char* kMatrixKey = "matrixdata";
constexpr const char* kGemMatrixKey = "gemmatrixdata";

// Stored values are read only up to this many bytes.
constexpr size_t kReadLimit = 2048;

// A value of the wrong size is accepted: what is missing reads as zero bytes, what is too much
// is cut off. Copying at most the record's size keeps a corrupt value from reading or writing
// out of bounds.
template <typename Record>
void readRecord(eng::KeyValueStore& store, const char* key, Record& record) {
    std::vector<uint8_t> stored = store.getDataForKey(key);
    if (stored.empty()) {
        return;  // absent: the record keeps what it holds
    }
    if (stored.size() != sizeof(Record)) {
        eng::log("GameManage::loadData: \"%s\" holds %zu bytes instead of %zu; %s", key,
                 stored.size(), sizeof(Record),
                 stored.size() < sizeof(Record) ? "the missing bytes read as 0"
                                                : "the bytes beyond the record are ignored");
    }
    size_t length = std::min({stored.size(), kReadLimit, sizeof(Record)});
    Record fresh{};
    std::memcpy(fresh.data(), stored.data(), length);
    record = fresh;
}

template <typename Record>
void writeRecord(eng::KeyValueStore& store, const char* key, const Record& record) {
    store.setDataForKey(key, record.data(), sizeof(Record));
}

// A score slot brought into the range scores are kept in, with a line when it was outside.
template <typename Record>
void boundScoreSlot(Record& record, int slot, const char* key, const char* what) {
    int stored = record[slot];
    record[slot] = boundedScore(stored);
    if (record[slot] != stored) {
        eng::log("GameManage::loadData: \"%s\" holds %s %d; read as %d", key, what, stored,
                 record[slot]);
    }
}

bool anyCellFilled(const int32_t* cells, int count) {
    return std::any_of(cells, cells + count, [](int32_t v) { return v != kEmptyCell; });
}

}  // namespace

void GameManage::loadData() {
    readRecord(store_, kPlayerKey, playerData);
    readRecord(store_, kMatrixKey, playerMatrixData);
    readRecord(store_, kGemMatrixKey, playerGemMatrixData);
    boundScoreSlot(playerData, PlayerSlot::kClassicBest, kPlayerKey, "the classic best score");
    boundScoreSlot(playerData, PlayerSlot::kHexBest, kPlayerKey, "the hexagonal best score");
    boundScoreSlot(playerData, PlayerSlot::kGemBest, kPlayerKey, "the gem best score");
    boundScoreSlot(playerMatrixData, MatrixSlot::kClassicScore, kMatrixKey,
                   "the classic game's score");
    boundScoreSlot(playerMatrixData, MatrixSlot::kHexScore, kMatrixKey,
                   "the hexagonal game's score");
    boundScoreSlot(playerGemMatrixData, GemSlot::kScore, kGemMatrixKey, "the gem game's score");
}

void GameManage::saveData() {
    writeRecord(store_, kPlayerKey, playerData);
    writeRecord(store_, kMatrixKey, playerMatrixData);
    writeRecord(store_, kGemMatrixKey, playerGemMatrixData);
    store_.flush();
}

// The classic setter saves before it reports; the other two report first. Both orders are kept
// as they are: a report never depends on the save.
void GameManage::setGameMaxScore(int score) {
    score = boundedScore(score);
    if (score <= playerData[PlayerSlot::kClassicBest]) return;
    playerData[PlayerSlot::kClassicBest] = score;
    saveData();
    BriselPuzzleGlobalPlatform::reportScore(BriselPuzzleGlobalPlatform::classicLeaderboard(),
                                            score);
}

void GameManage::setHexGameMaxScore(int score) {
    score = boundedScore(score);
    if (score <= playerData[PlayerSlot::kHexBest]) return;
    playerData[PlayerSlot::kHexBest] = score;
    BriselPuzzleGlobalPlatform::reportScore(BriselPuzzleGlobalPlatform::hexLeaderboard(), score);
    saveData();
}

void GameManage::setGemGameMaxScore(int score) {
    score = boundedScore(score);
    if (score <= playerData[PlayerSlot::kGemBest]) return;
    playerData[PlayerSlot::kGemBest] = score;
    BriselPuzzleGlobalPlatform::reportScore(BriselPuzzleGlobalPlatform::gemLeaderboard(), score);
    saveData();
}

bool GameManage::validMatrixData() const {
    return playerMatrixData[MatrixSlot::kClassicScore] > 0 ||
           anyCellFilled(&playerMatrixData[MatrixSlot::kClassicCells],
                         MatrixSlot::kClassicCellCount);
}

bool GameManage::validHexMatrixData() const {
    return playerMatrixData[MatrixSlot::kHexScore] > 0 ||
           anyCellFilled(&playerMatrixData[MatrixSlot::kHexCells], MatrixSlot::kHexCellCount);
}

bool GameManage::validGemMatrixData() const {
    return playerGemMatrixData[GemSlot::kScore] > 0 ||
           anyCellFilled(&playerGemMatrixData[GemSlot::kCells], GemSlot::kCellCount);
}

void GameManage::resetMatrixData() {
    auto& r = playerMatrixData;
    std::fill_n(&r[MatrixSlot::kClassicCells], MatrixSlot::kClassicCellCount, kEmptyCell);
    r[MatrixSlot::kClassicScore] = 0;
    std::fill_n(&r[MatrixSlot::kClassicPieces], MatrixSlot::kPieceSlots, 0);
    saveData();
}

void GameManage::resetHexMatrixData() {
    auto& r = playerMatrixData;
    std::fill_n(&r[MatrixSlot::kHexCells], MatrixSlot::kHexCellCount, kEmptyCell);
    r[MatrixSlot::kHexScore] = 0;
    std::fill_n(&r[MatrixSlot::kHexPieces], MatrixSlot::kPieceSlots, 0);
    saveData();
}

void GameManage::resetGemMatrixData() {
    auto& r = playerGemMatrixData;
    std::fill_n(&r[GemSlot::kCells], GemSlot::kCellCount, kEmptyCell);
    r[GemSlot::kScore] = 0;
    std::fill_n(&r[GemSlot::kPieces], GemSlot::kPieceSlots, 0);  // the reserved slot stays
    saveData();
}
