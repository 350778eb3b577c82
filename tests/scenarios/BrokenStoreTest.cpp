// The real program on a broken store: records of the wrong size, scores beyond any real game,
// and database files that are cut short or are not databases at all. The game starts, says what
// it found, and never leaves a board that cannot be played.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace {

using nlohmann::json;

constexpr int kCeiling = 999'999'999;

scenario::RunResult runBoard(scenario::ProgramRunner& runner, const char* board, int frames) {
    return runner.run({.frames = frames, .args = {"--start", board, "--seed", "3"}});
}

int filledCells(const json& board) {
    int n = 0;
    for (const json& row : board["cells"])
        for (const json& v : row) n += v.is_number() && v.get<int>() >= 0 ? 1 : 0;
    return n;
}

std::string bytesOf(const std::vector<int32_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4);
}

}  // namespace

// A "matrixdata" of the wrong size reads as the record rule says (missing bytes are zero, so a
// short one is a full board of colour 0, where nothing fits). Such a board is ended as soon as
// it is shown, its saved game erased; the next visit is a fresh game.
TEST(BrokenStore, AMatrixRecordOfTheWrongSizeNeverLeavesABoardThatCannotBePlayed) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"4 bytes", bytesOf({7})},
        {"11 bytes of text", "hello world"},
        {"800 bytes", std::string(800, '\x01')},
        {"beyond 2048 bytes", std::string(5000, '\x02')},
    };
    for (const char* board : {"classic", "hex"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board) + ", " + c.name);
            scenario::ProgramRunner runner;
            ASSERT_TRUE(runBoard(runner, board, 5).ok());
            ASSERT_TRUE(runner.writeStoreBytes("matrixdata", c.bytes));

            scenario::RunResult shown = runBoard(runner, board, 150);
            ASSERT_TRUE(shown.ok()) << shown.describe();
            ASSERT_TRUE(shown.dump["board"].is_object()) << shown.describe();
            if (!c.bytes.empty()) {
                // The store reads at most 2048 bytes of a value.
                const size_t read = std::min<size_t>(c.bytes.size(), 2048);
                EXPECT_TRUE(
                    shown.logged("\"matrixdata\" holds " + std::to_string(read) + " bytes"));
            }
            const json& b = shown.dump["board"];
            if (c.bytes.empty()) {
                // An empty value is no saved game: a fresh board.
                EXPECT_FALSE(b["gameOver"].get<bool>());
                EXPECT_EQ(filledCells(b), 0);
            } else {
                // Every other value here fills the whole board, where nothing fits: the game is
                // ended, its saved game erased.
                ASSERT_TRUE(b["gameOver"].get<bool>()) << "a board where nothing fits goes on";
                const json& record = shown.dump["records"]["matrixdata"];
                const int first = std::string(board) == "classic" ? 0 : 100;
                const int count = std::string(board) == "classic" ? 100 : 81;
                for (int i = first; i < first + count; ++i) EXPECT_EQ(record[i], -1) << i;
            }
            scenario::RunResult next = runBoard(runner, board, 60);
            ASSERT_TRUE(next.ok()) << next.describe();
            EXPECT_FALSE(next.dump["board"]["gameOver"].get<bool>()) << "stuck again";
            EXPECT_EQ(filledCells(next.dump["board"]), 0) << "the next visit is a fresh game";
        }
    }
}

// Scores stored near the integer limit (or below zero) are read within 0 and the ceiling, and a
// placement does not wrap the score round.
TEST(BrokenStore, ScoresBeyondAnyRealGameAreHeldToTheCeiling) {
    scenario::ProgramRunner runner;
    ASSERT_TRUE(runBoard(runner, "gem", 5).ok());
    ASSERT_TRUE(runner.writeStoreBytes("data", bytesOf({0, INT_MAX, -40, INT_MAX - 3, 0})));
    std::vector<int32_t> gem(108, 0);
    for (int i = 0; i < 100; ++i) gem[i] = -1;
    gem[100] = INT_MAX - 2;
    for (int k = 0; k < 3; ++k) gem[102 + 2 * k] = 0;  // three single blocks
    ASSERT_TRUE(runner.writeStoreBytes("gemmatrixdata", bytesOf(gem)));

    // The middle piece onto the board: the drop scores.
    scenario::RunResult r = runner.run(
        {.frames = 120,
         .input = {"60 down 360 250", "62 move 360 500", "64 move 360 700", "66 up 360 700"},
         .args = {"--start", "gem", "--seed", "3"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.dump["board"]["score"], kCeiling);
    EXPECT_EQ(filledCells(r.dump["board"]), 1) << "the drop did not land";
    EXPECT_EQ(r.dump["best"]["classic"], kCeiling);
    EXPECT_EQ(r.dump["best"]["hex"], 0);
    EXPECT_GE(r.dump["best"]["gem"].get<int>(), 0);
    EXPECT_LE(r.dump["best"]["gem"].get<int>(), kCeiling);
    EXPECT_TRUE(r.logged("read as 999999999"));
}

// A database file cut short, or replaced by other bytes: the game starts on a playable board and
// says what it found; a file that is not a database is kept aside, not deleted.
TEST(BrokenStore, ADamagedDatabaseFileStillGivesAPlayableGame) {
    struct Case {
        const char* name;
        bool cut;  // else random bytes
    };
    for (const Case& c : {Case{"truncated database", true}, Case{"random bytes", false}}) {
        SCOPED_TRACE(c.name);
        scenario::ProgramRunner runner;
        ASSERT_TRUE(runBoard(runner, "classic", 5).ok());
        const std::string path = runner.storePath();
        ASSERT_FALSE(path.empty());
        if (c.cut) {
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (int i = 0; i < 9000; ++i) out.put(static_cast<char>((i * 7919 + 13) % 251));
        }
        scenario::RunResult r = runBoard(runner, "classic", 80);
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_TRUE(r.logged("KeyValueStore")) << "nothing said about the store";
        EXPECT_EQ(r.dump["scene"], "classic");
        EXPECT_FALSE(r.dump["board"]["gameOver"].get<bool>());
        if (!c.cut) {
            EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
        }
    }
}

// A FIFO in place of the store, or the store as a link to a device: the program does not hang
// before its first frame, plays its frames on values in memory, says that nothing is saved, and
// makes nothing beside the device.
TEST(BrokenStore, ASpecialFileInPlaceOfTheStoreNeitherHangsNorMakesFilesBesideADevice) {
    struct Case {
        const char* name;
        const char* kind;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a FIFO", "a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"a link to /dev/zero", "a character device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool journalBefore = std::filesystem::exists("/dev/zero-journal");
        scenario::ProgramRunner runner;
        const std::string path = runner.dataDir() + "/UserDefault.sqlite";
        c.make(path);
        // The time limit only ends a hang; the verdict is the run's own result.
        scenario::RunResult r = runner.run({.frames = 90,
                                            .args = {"--start", "classic", "--seed", "3"},
                                            .timeLimit = std::chrono::seconds(60)});
        ASSERT_FALSE(r.timedOut) << "the program hung on the store";
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_EQ(r.dump["frame"], 90);
        EXPECT_EQ(r.dump["scene"], "classic");
        EXPECT_TRUE(r.logged(path + " is ")) << r.describe();
        EXPECT_TRUE(r.logged(std::string(c.kind) + ", not a regular file")) << r.describe();
        EXPECT_TRUE(r.logged("nothing is saved")) << r.describe();
        if (!journalBefore) {
            EXPECT_FALSE(std::filesystem::exists("/dev/zero-journal"));
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
    }
}
