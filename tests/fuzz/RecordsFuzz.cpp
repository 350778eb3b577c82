// The store's record loading: any bytes as the stored values of "data", "matrixdata" and
// "gemmatrixdata", read into the records as at launch, each board's saved game loaded from them
// and played on for a few moves (placements, cleared lines, blasts), then saved back and loaded
// again. (Nothing is flushed: the store's writing has tests of its own.)
//
// Input: one byte whose low three bits say which of the three keys hold a value, then for each
// of those a 16-bit length (little end first, cut to what is left) and that many bytes.

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "boards/Random.h"
#include "boards/classic/BriselPuzzlePendingTileManager.h"
#include "boards/gem/GemBoard.h"
#include "boards/gem/GemPendingTileManager.h"
#include "boards/hex/HexBoard.h"
#include "boards/hex/PendingTileManager.h"
#include "boards/square/SquareBoard.h"
#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "state/BoardRecord.h"
#include "state/GameManage.h"

namespace {

constexpr int kMoves = 12;

// The same numbers for the same input, whatever ran before.
class InputRandom : public RandomSource {
public:
    explicit InputRandom(uint32_t seed) : state_(seed | 1u) {}
    int next() override {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 1) % (static_cast<uint32_t>(RAND_MAX) + 1u));
    }

private:
    uint32_t state_;
};

struct Catalogues {
    BriselPuzzlePendingTileManager classic;
    GemPendingTileManager gem;
    PendingTileManager hex;
    Catalogues() {
        classic.init();
        gem.init();
        hex.init();
    }
};

void playSquare(SquareBoard& board) {
    for (int move = 0; move < kMoves; ++move) {
        if (board.checkGameOver().over) return;
        bool placed = false;
        for (int k = 0; k < static_cast<int>(board.pieces().size()) && !placed; ++k) {
            const SquarePendingTile* shape = board.pieceShape(k);
            if (!shape) continue;
            if (auto at = board.whereFits(*shape))
                placed = board.place(k, at->row, at->col).has_value();
        }
        if (!placed) return;
    }
}

void playGem(GemBoard& board) {
    for (int move = 0; move < kMoves; ++move) {
        if (board.checkGameOver().over) return;
        std::optional<GemPlacement> placement;
        for (int k = 0; k < static_cast<int>(board.pieces().size()) && !placement; ++k) {
            const SquarePendingTile* shape = board.pieceShape(k);
            if (!shape) continue;
            if (auto at = board.whereFits(*shape)) placement = board.placeGem(k, at->row, at->col);
        }
        if (!placement) return;
        std::deque<BoardCell> blasts(placement->blasts.begin(), placement->blasts.end());
        for (int n = 0; !blasts.empty() && n < 100; ++n) {
            BoardCell at = blasts.front();
            blasts.pop_front();
            if (auto blast = board.crossCrush(at.row, at.col)) {
                blasts.insert(blasts.end(), blast->chained.begin(), blast->chained.end());
            }
        }
    }
}

void playHex(HexBoard& board) {
    for (int move = 0; move < kMoves; ++move) {
        while (board.clearNextLine()) {
        }
        if (board.checkGameOver().over) return;
        bool placed = false;
        for (int k = 0; k < static_cast<int>(board.pieces().size()) && !placed; ++k) {
            const PendingTile* shape = board.pieceShape(k);
            if (!shape) continue;
            if (auto at = board.whereFits(*shape))
                placed = board.place(k, at->row, at->col).has_value();
        }
        if (!placed) return;
    }
}

template <typename Board, typename Record>
void loadPlaySave(Board& board, Record& record, BoardSlots slots, void (*play)(Board&)) {
    BoardRecord slotsOf(record, slots);
    board.loadFrom(slotsOf);
    play(board);
    board.saveTo(slotsOf);
    board.loadFrom(slotsOf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpEngine();
    static const Catalogues catalogues;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();

    size_t at = 0;
    uint8_t present = size > 0 ? data[at++] : 0;
    uint32_t seed = 0;
    for (const char* key : {"data", "matrixdata", "gemmatrixdata"}) {
        const bool given = present & 1;
        present >>= 1;
        size_t length = 0;
        if (given && at + 2 <= size) {
            length = data[at] | (size_t(data[at + 1]) << 8);
            at += 2;
        }
        length = std::min(length, size - at);
        // Every key is set each time (an empty value reads as absent), so nothing is left over
        // from the input before.
        store.setDataForKey(key, data + at, length);
        for (size_t i = 0; i < length; ++i) seed = seed * 31 + data[at + i];
        at += length;
    }

    GameManage game(store);
    game.loadData();
    game.validMatrixData();
    game.validHexMatrixData();
    game.validGemMatrixData();

    InputRandom random(seed);
    SquareBoard classic(catalogues.classic, random);
    loadPlaySave(classic, game.playerMatrixData, kClassicBoardSlots, playSquare);
    GemBoard gem(catalogues.gem, random);
    loadPlaySave(gem, game.playerGemMatrixData, kGemBoardSlots, playGem);
    HexBoard hex(catalogues.hex, random);
    loadPlaySave(hex, game.playerMatrixData, kHexBoardSlots, playHex);
    return 0;
}
