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

#include <gtest/gtest.h>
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
    std::string integrity;                          // "ok" when whole
    std::map<std::string, std::string> records;     // key -> bytes in hex
    std::map<std::string, std::string> wrongType;   // key -> the type it has instead of a blob
};

StoreCheck checkStore(const std::string& path) {
    StoreCheck check;
    sqlite3* db = nullptr;
    if (path.empty() || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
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
            check.records[key] =
                hexOf(sqlite3_column_blob(stmt, 1), static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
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
        for (const auto& [key, hex] : flush["records"].items()) out[key].insert(hex.get<std::string>());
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
        for (int i = 0; i < result->total_part_count(); ++i) n += result->GetTestPartResult(i).failed();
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
        std::chrono::milliseconds at(std::uniform_int_distribution<long>(
            20, std::max<long>(40, wholeRun.count()))(random));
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
                scenario::RunResult replay = again.run(playing(playSeed, std::nullopt, kKilledRunFrames));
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
              << kills << " runs, " << kills - killedRuns << " ended before their kill; " << afterAFlush
              << " after the run had flushed; " << resumed << " saved classic games resumed; seed "
              << seed << ")\n";
    RecordProperty("kills", static_cast<int>(killedRuns));
    RecordProperty("survived", static_cast<int>(survived));
    EXPECT_EQ(survived, killedRuns);
    // Nearly every run is killed; a sample that kills few says little.
    EXPECT_GE(killedRuns * 10, kills * 9) << "only " << killedRuns << " of " << kills << " runs were killed";
}

}  // namespace
