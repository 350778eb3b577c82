// The saved records of GameManage: their storage, validity tests, resets and best scores.

#include <algorithm>
#include <cstring>
#include <string>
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

// The slots of a board's saved game: its cells, its score and its pieces.
std::array<Span, 3> savedGameSpans(const BoardSlots& slots) {
    return {
        {{slots.cells, slots.cellCount}, {slots.score, 1}, {slots.pieces, 2 * slots.pieceCount}}};
}

// One board's saved game still at its program-load value in the run's record: the run never
// played that board (or ended its game), so the stored game is kept rather than erased.
template <typename Record>
void keepStoredGame(Record& merged, const Record& stored, const Record& initial,
                    const BoardSlots& slots) {
    const std::array<Span, 3> board = savedGameSpans(slots);
    for (const Span& span : board) {
        if (!std::equal(&merged[span.first], &merged[span.first] + span.count,
                        &initial[span.first]))
            return;
    }
    for (const Span& span : board)
        std::copy_n(&stored[span.first], span.count, &merged[span.first]);
}

template <typename Record>
void keepStoredGameIfUntouched(Record& merged, const Record& stored, const Record& initial,
                               GameRecord record) {
    for (const BoardKindInfo& kind : boardKinds()) {
        if (kind.record == record) keepStoredGame(merged, stored, initial, kind.slots);
    }
}

eng::StoreValue mergePlayer(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const PlayerRecord stored = recordOf<PlayerRecord>(storedValue);
    const PlayerRecord run = recordOf<PlayerRecord>(mine);
    // The reserved slots are stored and loaded unchanged: the file's. Each best: the higher.
    PlayerRecord merged = stored;
    for (const BoardKindInfo& kind : boardKinds()) {
        merged[kind.bestSlot] = std::max(boundedScore(stored[kind.bestSlot]), run[kind.bestSlot]);
    }
    return valueOf(merged);
}

eng::StoreValue mergeMatrix(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const MatrixRecord stored = recordOf<MatrixRecord>(storedValue);
    MatrixRecord merged = recordOf<MatrixRecord>(mine);
    const MatrixRecord initial = initialMatrixRecord();
    keepStoredGameIfUntouched(merged, stored, initial, GameRecord::Matrix);
    return valueOf(merged);
}

eng::StoreValue mergeGemMatrix(const eng::StoreValue& storedValue, const eng::StoreValue& mine) {
    const GemMatrixRecord stored = recordOf<GemMatrixRecord>(storedValue);
    GemMatrixRecord merged = recordOf<GemMatrixRecord>(mine);
    merged[GemSlot::kReserved] = stored[GemSlot::kReserved];
    keepStoredGameIfUntouched(merged, stored, initialGemMatrixRecord(), GameRecord::GemMatrix);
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
    // Told in the order of the slots: the best scores, then the games of each record.
    for (int slot = PlayerSlot::kClassicBest; slot <= PlayerSlot::kGemBest; ++slot) {
        for (const BoardKindInfo& kind : boardKinds()) {
            if (kind.bestSlot != slot) continue;
            const std::string what = std::string("the ") + kind.title + " best score";
            boundScoreSlot(playerData, slot, kPlayerKey, what.c_str());
        }
    }
    for (GameRecord record : {GameRecord::Matrix, GameRecord::GemMatrix}) {
        for (const BoardKindInfo& kind : boardKinds()) {
            if (kind.record != record) continue;
            const std::string what = std::string("the ") + kind.title + " game's score";
            if (record == GameRecord::Matrix) {
                boundScoreSlot(playerMatrixData, kind.slots.score, kind.recordKey, what.c_str());
            } else {
                boundScoreSlot(playerGemMatrixData, kind.slots.score, kind.recordKey, what.c_str());
            }
        }
    }
}

void GameManage::saveData() {
    writeRecord(store_, kPlayerKey, playerData);
    writeRecord(store_, kMatrixKey, playerMatrixData);
    writeRecord(store_, kGemMatrixKey, playerGemMatrixData);
    store_.flush();
}

void GameManage::recordBestScore(BoardKind kind, int score) {
    const BoardKindInfo& board = boardKind(kind);
    score = boundedScore(score);
    if (score <= playerData[board.bestSlot]) return;
    playerData[board.bestSlot] = score;
    // Both orders are kept as they are: a report never depends on the save.
    if (board.savesBeforeReport) saveData();
    BriselPuzzleGlobalPlatform::reportScore(board.leaderboard(), score);
    if (!board.savesBeforeReport) saveData();
}

BoardRecord GameManage::savedGame(BoardKind kind) {
    const BoardKindInfo& board = boardKind(kind);
    if (board.record == GameRecord::GemMatrix) return BoardRecord(playerGemMatrixData, board.slots);
    return BoardRecord(playerMatrixData, board.slots);
}

bool GameManage::hasSavedGame(BoardKind kind) const {
    const BoardRecord record = const_cast<GameManage*>(this)->savedGame(kind);
    const BoardSlots& slots = record.slots();
    if (record.score() > 0) return true;
    for (int i = 0; i < slots.cellCount; ++i) {
        if (record.cell(i) != kEmptyCell) return true;
    }
    return false;
}

void GameManage::resetSavedGame(BoardKind kind) {
    BoardRecord record = savedGame(kind);
    const BoardSlots& slots = record.slots();
    for (int i = 0; i < slots.cellCount; ++i) record.setCell(i, kEmptyCell);
    record.setScore(0);
    // Pieces (0, 0); a reserved slot beside them stays.
    for (int k = 0; k < slots.pieceCount; ++k) record.setPiece(k, {0, 0});
    saveData();
}
