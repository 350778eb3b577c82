// The saved records of GameManage: their storage, validity tests, resets and best scores.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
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
Record recordFromBytes(const std::vector<uint8_t>& bytes) {
    Record record{};
    const size_t length = std::min({bytes.size(), kReadLimit, sizeof(Record)});
    if (length > 0) std::memcpy(record.data(), bytes.data(), length);
    return record;
}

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
    record = recordFromBytes<Record>(stored);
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

// A record as a stored value reads, by the same rule as loadData.
template <typename Record>
Record recordOf(const eng::StoreValue& value) {
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&value);
    return bytes ? recordFromBytes<Record>(*bytes) : Record{};
}

template <typename Record>
eng::StoreValue valueOf(const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    return std::vector<uint8_t>(bytes, bytes + sizeof(Record));
}

// Slots of one board's saved game in a record: first index and count of each run of slots.
struct Span {
    int first;
    int count;
};

// One board's saved game still at its program-load value in the run's record: the run never
// played that board (or ended its game), so the stored game is kept rather than erased.
template <typename Record>
void keepStoredGameIfUntouched(Record& merged, const Record& stored, const Record& initial,
                               std::initializer_list<Span> board) {
    for (const Span& span : board) {
        if (!std::equal(&merged[span.first], &merged[span.first] + span.count,
                        &initial[span.first]))
            return;
    }
    for (const Span& span : board)
        std::copy_n(&stored[span.first], span.count, &merged[span.first]);
}

eng::StoreValue mergePlayer(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const PlayerRecord stored = recordOf<PlayerRecord>(storedValue);
    const PlayerRecord run = recordOf<PlayerRecord>(mine);
    // The reserved slots are stored and loaded unchanged: the file's. Each best: the higher.
    PlayerRecord merged = stored;
    for (int slot : {PlayerSlot::kClassicBest, PlayerSlot::kHexBest, PlayerSlot::kGemBest})
        merged[slot] = std::max(boundedScore(stored[slot]), run[slot]);
    return valueOf(merged);
}

eng::StoreValue mergeMatrix(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const MatrixRecord stored = recordOf<MatrixRecord>(storedValue);
    MatrixRecord merged = recordOf<MatrixRecord>(mine);
    const MatrixRecord initial = initialMatrixRecord();
    keepStoredGameIfUntouched(merged, stored, initial,
                              {{MatrixSlot::kClassicCells, MatrixSlot::kClassicCellCount},
                               {MatrixSlot::kClassicScore, 1},
                               {MatrixSlot::kClassicPieces, MatrixSlot::kPieceSlots}});
    keepStoredGameIfUntouched(merged, stored, initial,
                              {{MatrixSlot::kHexCells, MatrixSlot::kHexCellCount},
                               {MatrixSlot::kHexScore, 1},
                               {MatrixSlot::kHexPieces, MatrixSlot::kPieceSlots}});
    return valueOf(merged);
}

eng::StoreValue mergeGemMatrix(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const GemMatrixRecord stored = recordOf<GemMatrixRecord>(storedValue);
    GemMatrixRecord merged = recordOf<GemMatrixRecord>(mine);
    merged[GemSlot::kReserved] = stored[GemSlot::kReserved];
    keepStoredGameIfUntouched(merged, stored, initialGemMatrixRecord(),
                              {{GemSlot::kCells, GemSlot::kCellCount},
                               {GemSlot::kScore, 1},
                               {GemSlot::kPieces, GemSlot::kPieceSlots}});
    return valueOf(merged);
}

}  // namespace

// The store's file may be readable only after the run has saved (another program held it at
// launch). Then the stored records and the run's become one: the higher of each best score, and
// each board's stored game unless the run played that board; and the records and switches are
// read again, so that no stored best shows as 0.
void GameManage::watchLateStoredValues() {
    store_.setMergeRule(kPlayerKey, mergePlayer);
    store_.setMergeRule(kMatrixKey, mergeMatrix);
    store_.setMergeRule(kGemMatrixKey, mergeGemMatrix);
    store_.setStoredValuesListener(this, [this] {
        loadData();
        loadSwitches();
    });
}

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
