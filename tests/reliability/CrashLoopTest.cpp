// The store survives the app being killed at any moment. The real program plays headless (the
// random player, with the app sent to the background every 45 frames, so it saves often: on
// pausing, leaving a board and going to the background) and is killed with SIGKILL at a random
// moment drawn from a seed. After each kill the store is opened with SQLite directly: it passes
// the integrity check, and every record in it has its exact size and holds bytes the game
// flushed (the trace's store-flush lines carry them). The next start then reads those records
// and resumes the saved classic game.
//
// BRISEL_CRASH_KILLS (default 20) and BRISEL_CRASH_SEED (default 1) choose the sample;
// scripts/reliability --full runs 200.
//
// A kill right after a placement, with no pause or background since, loses no move on any
// board: the next start shows the game as it was after the placement.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "scenarios/StartedProgram.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFrames = 1200;
constexpr int kKilledRunFrames = 10 * kFrames;

const std::map<std::string, size_t> kRecordSizes{
    {"data", 20}, {"matrixdata", 780}, {"gemmatrixdata", 432}};

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

std::string hexOf(const void* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

std::vector<int32_t> intsOf(const std::string& hex) {
    std::vector<int32_t> out(hex.size() / 8);
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) {
            uint32_t byte = std::stoul(hex.substr(i * 8 + b * 2, 2), nullptr, 16);
            v |= byte << (8 * b);  // the machine's byte order (little end first here)
        }
        out[i] = static_cast<int32_t>(v);
    }
    return out;
}

// What SQLite itself says of the store after the kill.
struct StoreCheck {
    bool opened = false;
    std::string integrity;                         // "ok" when whole
    std::map<std::string, std::string> records;    // key -> bytes in hex
    std::map<std::string, std::string> wrongType;  // key -> the type it has instead of a blob
};

StoreCheck checkStore(const std::string& path) {
    StoreCheck check;
    sqlite3* db = nullptr;
    if (path.empty() ||
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return check;
    }
    check.opened = true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!check.integrity.empty()) check.integrity += "; ";
            check.integrity += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!kRecordSizes.count(key)) continue;
            if (sqlite3_column_type(stmt, 1) != SQLITE_BLOB) {
                check.wrongType[key] = std::to_string(sqlite3_column_type(stmt, 1));
                continue;
            }
            check.records[key] = hexOf(sqlite3_column_blob(stmt, 1),
                                       static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return check;
}

// Every record value the run's trace says was flushed.
std::map<std::string, std::set<std::string>> flushedValues(const scenario::RunResult& r) {
    std::map<std::string, std::set<std::string>> out;
    for (const json& flush : r.traceEvents("store-flush")) {
        if (!flush.contains("records")) continue;
        for (const auto& [key, hex] : flush["records"].items())
            out[key].insert(hex.get<std::string>());
    }
    return out;
}

class CrashLoopTest : public ::testing::Test {
protected:
    // Failed checks of this test so far.
    static int failures() {
        const ::testing::TestResult* result =
            ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int n = 0;
        for (int i = 0; i < result->total_part_count(); ++i)
            n += result->GetTestPartResult(i).failed();
        return n;
    }

    // A killed run is given ten times the frames of the whole one, so that its kill, drawn
    // within the whole run's length, comes before its end even when it runs much faster (the
    // first run may have shared a slow machine with other tests).
    scenario::RunOptions playing(unsigned playSeed, std::optional<std::chrono::milliseconds> kill,
                                 int frames) {
        std::vector<std::string> input;
        for (int f = 45; f < kKilledRunFrames; f += 45) {
            input.push_back(std::to_string(f) + " background");
            input.push_back(std::to_string(f + 2) + " foreground");
        }
        scenario::RunOptions o;
        o.frames = frames;
        o.input = input;
        o.args = {"--autoplay", std::to_string(playSeed), "--seed", std::to_string(playSeed)};
        o.killAfter = kill;
        return o;
    }
};

TEST_F(CrashLoopTest, EveryKillLeavesAWholeStoreOfFlushedRecordsThatTheNextStartResumes) {
    const unsigned kills = fromEnvironment("BRISEL_CRASH_KILLS", 20);
    const unsigned seed = fromEnvironment("BRISEL_CRASH_SEED", 1);
    std::mt19937 random(seed);

    scenario::ProgramRunner runner;
    // A whole run first: it makes the store, and its length bounds the moments of the kills.
    scenario::RunResult first = runner.run(playing(seed, std::nullopt, kFrames));
    ASSERT_TRUE(first.ok()) << first.describe();
    ASSERT_FALSE(runner.storePath().empty());
    const auto wholeRun = first.duration;

    unsigned survived = 0;
    unsigned killedRuns = 0;
    unsigned afterAFlush = 0;  // kills that came after the run had flushed at least once
    unsigned resumed = 0;      // next starts that showed a saved classic game
    for (unsigned i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1) + " of " + std::to_string(kills) + ", seed " +
                     std::to_string(seed));
        const int failuresBefore = failures();
        const StoreCheck before = checkStore(runner.storePath());
        const std::string saved = runner.pathFor("before-" + std::to_string(i));
        scenario::ProgramRunner::copyStoreFiles(runner.dataDir(), saved);

        const unsigned playSeed = seed * 1000 + i;
        std::chrono::milliseconds at(
            std::uniform_int_distribution<long>(20, std::max<long>(40, wholeRun.count()))(random));
        scenario::RunResult r = runner.run(playing(playSeed, at, kKilledRunFrames));
        if (r.killed) ++killedRuns;
        if (!r.traceEvents("store-flush").empty()) ++afterAFlush;
        ASSERT_TRUE(r.killed || r.ok()) << r.describe();

        StoreCheck after = checkStore(runner.storePath());
        bool whole = after.opened && after.integrity == "ok" && after.wrongType.empty();
        EXPECT_TRUE(after.opened) << "the store cannot be opened after " << r.describe();
        EXPECT_EQ(after.integrity, "ok") << r.describe();
        EXPECT_TRUE(after.wrongType.empty()) << r.describe();

        std::map<std::string, std::set<std::string>> flushed = flushedValues(r);
        for (const auto& [key, hex] : after.records) {
            const bool rightSize = hex.size() == 2 * kRecordSizes.at(key);
            EXPECT_TRUE(rightSize) << key << " holds " << hex.size() / 2 << " bytes";
            bool known = flushed[key].count(hex) > 0;
            if (!known && before.records.count(key)) known = before.records.at(key) == hex;
            if (!known) {
                // Killed after a commit but before its trace line: the same run, whole, from the
                // same store, flushes that value next.
                scenario::ProgramRunner again;
                scenario::ProgramRunner::copyStoreFiles(saved, again.dataDir());
                scenario::RunResult replay =
                    again.run(playing(playSeed, std::nullopt, kKilledRunFrames));
                known = flushedValues(replay)[key].count(hex) > 0;
            }
            EXPECT_TRUE(known) << key << " holds bytes the game never flushed: " << hex;
            whole = whole && rightSize && known;
        }

        // The next start reads exactly what the store holds (the menu changes no record)...
        scenario::RunResult next = runner.run({.frames = 2});
        ASSERT_TRUE(next.ok()) << next.describe();
        ASSERT_TRUE(next.dump.is_object()) << next.describe();
        for (const auto& [key, hex] : after.records) {
            EXPECT_EQ(next.dump["records"][key].get<std::vector<int32_t>>(), intsOf(hex)) << key;
        }
        // ... and the classic board shows the saved game (unless its game-over test, due on
        // arrival, has ended it).
        if (after.records.count("matrixdata")) {
            std::vector<int32_t> matrix = intsOf(after.records.at("matrixdata"));
            bool saved = matrix[181] > 0;
            for (int c = 0; c < 100; ++c) saved = saved || matrix[c] != -1;
            scenario::RunResult board = runner.run({.frames = 45, .args = {"--start", "classic"}});
            ASSERT_TRUE(board.ok()) << board.describe();
            const json& shown = board.dump["board"];
            ASSERT_TRUE(shown.is_object()) << board.describe();
            if (saved && !shown["gameOver"].get<bool>()) {
                ++resumed;
                EXPECT_EQ(shown["score"], matrix[181]);
                for (int c = 0; c < 100; ++c) {
                    EXPECT_EQ(shown["cells"][c / 10][c % 10].get<int>(), matrix[c]) << "cell " << c;
                }
            }
        }
        if (r.killed && whole && failures() == failuresBefore) ++survived;
    }
    std::cout << "crash loop: " << survived << " kills survived out of " << killedRuns << " ("
              << kills << " runs, " << kills - killedRuns << " ended before their kill; "
              << afterAFlush << " after the run had flushed; " << resumed
              << " saved classic games resumed; seed " << seed << ")\n";
    RecordProperty("kills", static_cast<int>(killedRuns));
    RecordProperty("survived", static_cast<int>(survived));
    EXPECT_EQ(survived, killedRuns);
    // Nearly every run is killed; a sample that kills few says little.
    EXPECT_GE(killedRuns * 10, kills * 9)
        << "only " << killedRuns << " of " << kills << " runs were killed";
}

// A saved game of one board, a drag of its single-cell piece onto a free cell, and the frame by
// which what the placement sets off (a hexagonal line, a gem blast) is over.
struct PlacementCase {
    const char* name;
    const char* board;  // --start
    const char* key;    // its record
    std::vector<int32_t> record;
    std::string dragFrom, dragTo;  // "X Y", design units
    int settledBy;
};

using Cells = std::vector<std::pair<int, int>>;

// The classic and hexagonal games share "matrixdata"; the other board's part is left empty.
std::vector<int32_t> classicRecord(const Cells& filled, int score) {
    std::vector<int32_t> m(195, 0);
    for (int i = 0; i < 181; ++i) m[i] = -1;
    for (auto [r, c] : filled) m[10 * r + c] = 3;
    m[181] = score;
    const int pieces[6] = {0, 0, 6, 0, 4, 0};  // a single cell first
    for (int k = 0; k < 6; ++k) m[183 + k] = pieces[k];
    return m;
}

std::vector<int32_t> hexRecord(const Cells& filled, int score) {
    std::vector<int32_t> m(195, 0);
    for (int i = 0; i < 181; ++i) m[i] = -1;
    for (auto [r, c] : filled) m[100 + 9 * r + c] = 1;
    m[182] = score;
    const int pieces[6] = {2, 0, 3, 2, 5, 2};
    for (int k = 0; k < 6; ++k) m[189 + k] = pieces[k];
    return m;
}

// Cross cells hold 100.
std::vector<int32_t> gemRecord(const Cells& filled, const Cells& crosses, int score) {
    std::vector<int32_t> g(108, 0);
    for (int i = 0; i < 100; ++i) g[i] = -1;
    for (auto [r, c] : filled) g[10 * r + c] = 3;
    for (auto [r, c] : crosses) g[10 * r + c] = 100;
    g[100] = score;
    const int pieces[6] = {0, 0, 6, 0, 4, 1};
    for (int k = 0; k < 6; ++k) g[102 + k] = pieces[k];
    return g;
}

// Row 0 of the square board full but for (0, 9), a cross cell at (0, 0), seven more blocks down
// column 0: the single cell on (0, 9) clears the row, and the cross cell's blast comes a second
// later.
Cells gemRowToTheCross() {
    Cells filled;
    for (int c = 1; c < 9; ++c) filled.emplace_back(0, c);
    for (int r = 1; r < 8; ++r) filled.emplace_back(r, 0);
    return filled;
}

// Where the finger goes to put a single cell on a square board's (row, col), and on the hexagon's.
std::string squareFinger(int row, int col) {
    return std::to_string(45 + 70 * col) + " " + std::to_string(1052.0 - 70 * row - 35 - 94.5);
}
std::string hexFinger(int row, int col) {
    const double x = 40.5 + 80 * col + (row % 2 != 0 ? 40 : 0);
    return std::to_string(x - 40 + 60) + " " + std::to_string(995.0 - 68 * row - 34 - 71.4);
}

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class KillAfterAPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The board comes in through the launcher's fade; the drag starts once it is on screen and the
// piece lands at frame 45. The kill comes once the trace shows a later frame.
constexpr int kDropFrame = 45;

TEST_P(KillAfterAPlacement, TheNextStartShowsTheGameAfterThePlacement) {
    const PlacementCase& c = GetParam();
    scenario::ProgramRunner runner;
    // The first visit to a board shows its how-to page; it is done with before the saved game
    // is put in.
    ASSERT_TRUE(runner.run({.frames = 40, .args = {"--start", c.board}}).ok());
    ASSERT_TRUE(runner.writeStoreBlob(c.key, c.record));
    const std::string input =
        runner.writeFile("drag.txt", "40 down " + c.dragFrom + "\n43 move " + c.dragTo + "\n" +
                                         std::to_string(kDropFrame) + " up " + c.dragTo + "\n");
    const std::vector<std::string> play = {"--start", c.board, "--seed", "7", "--input", input};

    // What the board shows after the drop, from a whole run on a copy of the store.
    scenario::ProgramRunner reference;
    scenario::ProgramRunner::copyStoreFiles(runner.dataDir(), reference.dataDir());
    scenario::RunResult whole = reference.run({.frames = c.settledBy, .args = play});
    ASSERT_TRUE(whole.ok()) << whole.describe();
    const json& placed = whole.dump["board"];
    ASSERT_TRUE(placed.is_object()) << whole.describe();
    bool taken = false;
    for (const json& sound : whole.traceEvents("sound")) {
        taken = taken || (sound["frame"] == kDropFrame && sound["file"] == "Move-Success.mp3");
    }
    ASSERT_TRUE(taken) << "the drop was not taken: " << whole.describe();

    // The same run, killed as a phone kills an app: no pause, no background, no end.
    std::vector<std::string> args = play;
    args.insert(args.end(), {"--frames", "1000000", "--trace-memory", "1"});
    scenario::StartedProgram killed(runner, "killed", {.args = args, .dumpState = false});
    ASSERT_TRUE(killed.started());
    ASSERT_TRUE(killed.waitForTrace([&c](const json& line) {
        return line.value("event", "") == "memory" && line.value("frame", 0) >= c.settledBy;
    })) << killed.describe();
    killed.sendSignal(SIGKILL);
    scenario::RunResult r = killed.finish();
    ASSERT_EQ(r.signal, SIGKILL) << r.describe();

    scenario::RunResult next = runner.run({.frames = 45, .args = {"--start", c.board}});
    ASSERT_TRUE(next.ok()) << next.describe();
    const json& resumed = next.dump["board"];
    ASSERT_TRUE(resumed.is_object()) << next.describe();
    EXPECT_EQ(resumed["score"], placed["score"]);
    EXPECT_EQ(resumed["cells"], placed["cells"]);
    ASSERT_EQ(resumed["pieces"].size(), placed["pieces"].size());
    for (size_t k = 0; k < placed["pieces"].size(); ++k) {
        EXPECT_EQ(resumed["pieces"][k]["group"], placed["pieces"][k]["group"]) << "piece " << k;
        EXPECT_EQ(resumed["pieces"][k]["variant"], placed["pieces"][k]["variant"]) << "piece " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryBoard, KillAfterAPlacement,
    ::testing::Values(PlacementCase{"classic", "classic", "matrixdata", classicRecord({{9, 9}}, 30),
                                    "115 265.5", squareFinger(5, 5), 60},
                      PlacementCase{"gem", "gem", "gemmatrixdata", gemRecord({{9, 9}}, {}, 10),
                                    "108 267.5", squareFinger(4, 4), 60},
                      PlacementCase{"gemBlast", "gem", "gemmatrixdata",
                                    gemRecord(gemRowToTheCross(), {{0, 0}}, 10), "108 267.5",
                                    squareFinger(0, 9), 170},
                      PlacementCase{"hex", "hex", "matrixdata", hexRecord({{4, 4}}, 0), "120 250",
                                    hexFinger(2, 3), 60},
                      PlacementCase{"hexLine", "hex", "matrixdata",
                                    hexRecord({{0, 2}, {0, 3}, {0, 5}, {0, 6}}, 20), "120 250",
                                    hexFinger(0, 4), 60}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
