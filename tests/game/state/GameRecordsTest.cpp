// The saved records: their storage byte for byte, reading values of the wrong size, validity
// tests and the resets of one board.

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <numeric>

#include "engine/base/Log.h"
#include "game/state/GameStateFixture.h"
#include "state/ScoreBounds.h"

namespace {

using Records = GameStateFixture;

std::vector<uint8_t> storedBytes(const char* key) {
    return eng::KeyValueStore::instance().getDataForKey(key);
}

void storeBytes(const char* key, const std::vector<uint8_t>& bytes) {
    eng::KeyValueStore::instance().setDataForKey(key, bytes.data(), bytes.size());
}

std::vector<uint8_t> intsAsBytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(int32_t));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Every slot a distinct value, so a slot that moves or is touched shows.
template <typename Record>
Record numbered(int32_t start) {
    Record r{};
    std::iota(r.begin(), r.end(), start);
    return r;
}

// Every slot distinct too, the best scores within the range scores are kept in.
const PlayerRecord kDistinctPlayer{-2, 10, 11, 12, -6};

// A stored record with every score in range, as the game reads it: the score slots of a record
// of odd bytes are brought into 0 to kScoreCeiling, every other byte stays.
std::vector<uint8_t> withScoresInRange(const char* key, std::vector<uint8_t> bytes) {
    std::vector<int> slots;
    if (std::strcmp(key, "data") == 0)
        slots = {PlayerSlot::kClassicBest, PlayerSlot::kHexBest, PlayerSlot::kGemBest};
    if (std::strcmp(key, "matrixdata") == 0)
        slots = {MatrixSlot::kClassicScore, MatrixSlot::kHexScore};
    if (std::strcmp(key, "gemmatrixdata") == 0) slots = {GemSlot::kScore};
    for (int slot : slots) {
        int32_t v;
        std::memcpy(&v, &bytes[4 * slot], 4);
        v = boundedScore(v);
        std::memcpy(&bytes[4 * slot], &v, 4);
    }
    return bytes;
}

TEST_F(Records, FirstLaunchFindsNoSavedGame) {
    game().loadData();

    EXPECT_EQ(game().playerData, initialPlayerRecord());
    EXPECT_EQ(game().playerMatrixData, initialMatrixRecord());
    EXPECT_EQ(game().playerGemMatrixData, initialGemMatrixRecord());
    EXPECT_FALSE(game().validMatrixData());
    EXPECT_FALSE(game().validHexMatrixData());
    EXPECT_FALSE(game().validGemMatrixData());
}

TEST_F(Records, SavedRecordsAreTheBytesOfTheRecordsAndReadBackUnchanged) {
    game().playerData = kDistinctPlayer;
    game().playerMatrixData = numbered<MatrixRecord>(1000);
    game().playerGemMatrixData = numbered<GemMatrixRecord>(-50);
    int flushes = 0;
    eng::KeyValueStore::instance().setFlushListener([&] { ++flushes; });

    game().saveData();
    EXPECT_EQ(flushes, 1);

    reopenStore(storePath());
    EXPECT_EQ(storedBytes("data"), bytesOf(kDistinctPlayer));
    EXPECT_EQ(storedBytes("matrixdata"), bytesOf(numbered<MatrixRecord>(1000)));
    EXPECT_EQ(storedBytes("gemmatrixdata"), bytesOf(numbered<GemMatrixRecord>(-50)));

    resetGameState();
    game().loadData();
    EXPECT_EQ(game().playerData, kDistinctPlayer);
    EXPECT_EQ(game().playerMatrixData, numbered<MatrixRecord>(1000));
    EXPECT_EQ(game().playerGemMatrixData, numbered<GemMatrixRecord>(-50));
}

TEST_F(Records, AbsentKeyLeavesItsRecordAsItIs) {
    game().playerMatrixData = numbered<MatrixRecord>(7);
    storeBytes("data", intsAsBytes({1, 2, 3, 4, 5}));

    game().loadData();

    EXPECT_EQ(game().playerData, (PlayerRecord{1, 2, 3, 4, 5}));
    EXPECT_EQ(game().playerMatrixData, numbered<MatrixRecord>(7));
    EXPECT_EQ(game().playerGemMatrixData, initialGemMatrixRecord());
}

// A 400-byte "matrixdata" holds the classic cells only: everything after them reads as zero,
// the hexagonal cells included (0, not -1).
TEST_F(Records, ShortMatrixValueFillsTheClassicCellsAndZeroesTheRest) {
    std::vector<int32_t> cells(100);
    for (int i = 0; i < 100; ++i) cells[i] = i % 3 == 0 ? -1 : i % 9;
    storeBytes("matrixdata", intsAsBytes(cells));
    std::vector<std::string> lines;
    eng::LogSink previous = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });

    game().loadData();
    eng::setLogSink(previous);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"matrixdata\" holds 400 bytes instead of 780"), std::string::npos)
        << lines[0];
    const auto& m = game().playerMatrixData;
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), m.begin()));
    EXPECT_TRUE(std::all_of(m.begin() + 100, m.end(), [](int32_t v) { return v == 0; }));
    EXPECT_TRUE(game().validMatrixData());
}

struct OddSizeCase {
    const char* name;
    const char* key;
    size_t storedSize;
};

// Values of the wrong size are taken as far as they go: the first bytes of the record, the rest
// zero; bytes beyond the record are cut. None may read or write out of bounds.
TEST_F(Records, ValuesOfTheWrongSizeAreZeroFilledOrCut) {
    const OddSizeCase cases[] = {
        {"one byte of data", "data", 1},
        {"seven bytes of data", "data", 7},
        {"data too long", "data", 21},
        {"data far beyond the read limit", "data", 5000},
        {"matrix cut within a slot", "matrixdata", 779},
        {"matrix too long", "matrixdata", 2100},
        {"gem cut short", "gemmatrixdata", 430},
        {"gem too long", "gemmatrixdata", 433},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenFresh();
        resetGameState();
        std::vector<uint8_t> stored(c.storedSize);
        for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7 + 1);
        storeBytes(c.key, stored);

        game().loadData();

        std::vector<uint8_t> record;
        if (std::strcmp(c.key, "data") == 0) record = bytesOf(game().playerData);
        if (std::strcmp(c.key, "matrixdata") == 0) record = bytesOf(game().playerMatrixData);
        if (std::strcmp(c.key, "gemmatrixdata") == 0) {
            record = bytesOf(game().playerGemMatrixData);
        }
        std::vector<uint8_t> expected(record.size(), 0);
        std::copy_n(stored.begin(), std::min(stored.size(), expected.size()), expected.begin());
        EXPECT_EQ(record, withScoresInRange(c.key, expected));
    }
}

// Best scores and the scores of saved games come back within 0 and kScoreCeiling, with a line
// naming what was out of range; the reserved slots and the cells stay as stored.
TEST_F(Records, ScoresFromTheStoreAreKeptInRange) {
    struct Case {
        int32_t stored;
        int32_t loaded;
    };
    const Case cases[] = {{INT_MIN, 0},
                          {-1, 0},
                          {0, 0},
                          {4321, 4321},
                          {kScoreCeiling, kScoreCeiling},
                          {kScoreCeiling + 1, kScoreCeiling},
                          {INT_MAX, kScoreCeiling}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        reopenFresh();
        resetGameState();
        storeBytes("data", intsAsBytes({-9, c.stored, c.stored, c.stored, INT_MAX}));
        MatrixRecord matrix = initialMatrixRecord();
        matrix[MatrixSlot::kClassicScore] = c.stored;
        matrix[MatrixSlot::kHexScore] = c.stored;
        matrix[5] = 4;
        GemMatrixRecord gem = initialGemMatrixRecord();
        gem[GemSlot::kScore] = c.stored;
        gem[GemSlot::kReserved] = INT_MIN;
        storeBytes("matrixdata", bytesOf(matrix));
        storeBytes("gemmatrixdata", bytesOf(gem));
        std::vector<std::string> lines;
        eng::LogSink previous = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });

        game().loadData();
        eng::setLogSink(previous);

        EXPECT_EQ(game().playerData, (PlayerRecord{-9, c.loaded, c.loaded, c.loaded, INT_MAX}));
        EXPECT_EQ(game().playerMatrixData[MatrixSlot::kClassicScore], c.loaded);
        EXPECT_EQ(game().playerMatrixData[MatrixSlot::kHexScore], c.loaded);
        EXPECT_EQ(game().playerMatrixData[5], 4);
        EXPECT_EQ(game().playerGemMatrixData[GemSlot::kScore], c.loaded);
        EXPECT_EQ(game().playerGemMatrixData[GemSlot::kReserved], INT_MIN);
        const size_t expectedLines = c.stored == c.loaded ? 0 : 6;
        EXPECT_EQ(lines.size(), expectedLines);
        for (const std::string& line : lines) {
            EXPECT_NE(line.find("read as " + std::to_string(c.loaded)), std::string::npos) << line;
        }
    }
    // A best score handed in from elsewhere (the social client) is held to the range as well.
    reopenFresh();
    resetGameState();
    game().setGameMaxScore(INT_MAX);
    EXPECT_EQ(game().getGameMaxScore(), kScoreCeiling);
}

struct ValidityCase {
    const char* name;
    std::function<void()> arrange;
    bool classic, hex, gem;
};

TEST_F(Records, SavedGameIsAScoreAboveZeroOrAnyFilledCell) {
    auto& m = game().playerMatrixData;
    auto& g = game().playerGemMatrixData;
    const ValidityCase cases[] = {
        {"empty boards", [] {}, false, false, false},
        {"classic score only", [&] { m[181] = 1; }, true, false, false},
        {"classic negative score", [&] { m[181] = -5; }, false, false, false},
        {"last classic cell", [&] { m[99] = 0; }, true, false, false},
        {"hex score only", [&] { m[182] = 3; }, false, true, false},
        {"first hex cell", [&] { m[100] = 2; }, false, true, false},
        {"last hex cell", [&] { m[180] = 5; }, false, true, false},
        {"classic pieces alone",
         [&] {
             m[183] = 7;
             m[184] = 3;
         },
         false, false, false},
        {"gem score only", [&] { g[100] = 10; }, false, false, true},
        {"gem cross cell", [&] { g[55] = 100; }, false, false, true},
        {"gem reserved slot", [&] { g[101] = 9; }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        c.arrange();
        EXPECT_EQ(game().validMatrixData(), c.classic);
        EXPECT_EQ(game().validHexMatrixData(), c.hex);
        EXPECT_EQ(game().validGemMatrixData(), c.gem);
    }
}

struct ResetCase {
    const char* name;
    void (GameManage::*reset)();
    bool gemRecord;
    std::vector<std::pair<int, int>> emptiedCells;  // [first, last] set to -1
    std::vector<std::pair<int, int>> zeroed;        // [first, last] set to 0
};

// A reset erases one board's saved game and stores the records; every other slot, the other
// board's included, keeps its value.
TEST_F(Records, ResetErasesOneBoardAndLeavesTheOtherSlots) {
    const ResetCase cases[] = {
        {"classic", &GameManage::resetMatrixData, false, {{0, 99}}, {{181, 181}, {183, 188}}},
        {"hexagonal",
         &GameManage::resetHexMatrixData,
         false,
         {{100, 180}},
         {{182, 182}, {189, 194}}},
        {"gem", &GameManage::resetGemMatrixData, true, {{0, 99}}, {{100, 100}, {102, 107}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        game().playerData = numbered<PlayerRecord>(11);
        game().playerMatrixData = numbered<MatrixRecord>(500);
        game().playerGemMatrixData = numbered<GemMatrixRecord>(2000);

        (game().*c.reset)();

        std::vector<int32_t> expected;
        if (c.gemRecord) {
            auto r = numbered<GemMatrixRecord>(2000);
            expected.assign(r.begin(), r.end());
        } else {
            auto r = numbered<MatrixRecord>(500);
            expected.assign(r.begin(), r.end());
        }
        for (auto [first, last] : c.emptiedCells) {
            std::fill(expected.begin() + first, expected.begin() + last + 1, -1);
        }
        for (auto [first, last] : c.zeroed) {
            std::fill(expected.begin() + first, expected.begin() + last + 1, 0);
        }
        std::vector<int32_t> actual;
        if (c.gemRecord) {
            actual.assign(game().playerGemMatrixData.begin(), game().playerGemMatrixData.end());
            EXPECT_EQ(game().playerMatrixData, numbered<MatrixRecord>(500));
        } else {
            actual.assign(game().playerMatrixData.begin(), game().playerMatrixData.end());
            EXPECT_EQ(game().playerGemMatrixData, numbered<GemMatrixRecord>(2000));
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(game().playerData, numbered<PlayerRecord>(11));

        // Stored at once: a later launch reads the erased board.
        reopenStore(storePath());
        EXPECT_EQ(storedBytes("matrixdata"), bytesOf(game().playerMatrixData));
        EXPECT_EQ(storedBytes("gemmatrixdata"), bytesOf(game().playerGemMatrixData));
    }
}

}  // namespace
