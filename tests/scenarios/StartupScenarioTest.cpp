// The real program, headless: start-up, the automation outputs, bad command lines, the app's
// lifecycle through the input file, and what reaches the store on disk.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "scenarios/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using scenario::ProgramRunner;
using scenario::RunResult;

// The key-value store's database in a data folder, read the way any SQLite client would.
constexpr const char* kStoreFile = "UserDefault.sqlite";

std::optional<std::vector<uint8_t>> storedBlob(const std::string& dataDir, const std::string& key) {
    sqlite3* db = nullptr;
    std::string path = dataDir + "/" + kStoreFile;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_BLOB) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
            out.emplace(bytes, bytes + sqlite3_column_bytes(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::vector<int32_t> asInts(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// Checks every trace line has a frame in [0, lastFrame] and that frames never go back.
void expectOrderedFrames(const RunResult& r, int lastFrame) {
    EXPECT_TRUE(r.badTraceLines.empty()) << r.badTraceLines.front();
    int previous = 0;
    for (const auto& entry : r.trace) {
        ASSERT_TRUE(entry.contains("frame") && entry["frame"].is_number_integer()) << entry.dump();
        int frame = entry["frame"];
        EXPECT_GE(frame, previous) << entry.dump();
        EXPECT_LE(frame, lastFrame) << entry.dump();
        previous = frame;
    }
}

TEST(StartupScenario, LaunchWritesTraceAndDumpOfAFreshInstall) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = 30, .args = {"--lang", "en", "--seed", "3"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    expectOrderedFrames(r, 30);

    const auto& d = r.dump;
    ASSERT_TRUE(d.is_object()) << r.describe();
    EXPECT_EQ(d["frame"], 30);
    EXPECT_EQ(d["gameMode"], 0);
    // The scene shown at the end is the last one the trace announced, and one was shown at once.
    auto scenes = r.sceneChanges();
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(r.traceEvents("scene").front()["frame"], 0);
    EXPECT_EQ(d["scene"], scenes.back());
    EXPECT_TRUE(d["overlays"].is_array());
    EXPECT_TRUE(d["widgets"].is_array());

    // A fresh data folder: nothing saved yet, switches on, the records at their initial values.
    EXPECT_EQ(d["best"], nlohmann::json::parse(R"({"classic":0,"hex":0,"gem":0})"));
    EXPECT_EQ(d["switches"], nlohmann::json::parse(R"({"sound":true,"music":true})"));
    EXPECT_EQ(d["records"]["data"], nlohmann::json(std::vector<int>(5, 0)));
    const auto& matrix = d["records"]["matrixdata"];
    ASSERT_EQ(matrix.size(), 195u);
    for (int i = 0; i < 181; ++i) EXPECT_EQ(matrix[i], -1) << "cell " << i;
    for (int i = 181; i < 195; ++i) EXPECT_EQ(matrix[i], 0) << "slot " << i;
    EXPECT_EQ(d["records"]["gemmatrixdata"].size(), 108u);

    // The language question went to the desktop's stand-in for the Java part.
    auto isZh = r.platformCalls("isZh");
    ASSERT_FALSE(isZh.empty());
    EXPECT_EQ(isZh.front()["class"], "com/Velmora/tools/utils");
    EXPECT_EQ(isZh.front()["args"], nlohmann::json::array());

    // Running out of frames is not leaving the app: no background handler, nothing paused.
    EXPECT_TRUE(r.traceEvents("lifecycle").empty());
    EXPECT_TRUE(r.traceEvents("music-pause").empty());
    EXPECT_TRUE(r.traceEvents("sounds-pause").empty());
}

// Width and height of a PNG file, from its header.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
               uint32_t(header[at + 2]) << 8 | uint32_t(header[at + 3]);
    };
    return std::make_pair(be32(16), be32(20));
}

TEST(StartupScenario, ScreenshotIsTheLastFrameAtTheFrameSize) {
    ProgramRunner runner;
    RunResult r =
        runner.run({.frames = 20, .args = {"--size", "216x450"}, .screenshot = "last.png"});
    ASSERT_TRUE(r.ok()) << r.describe();
    auto size = pngSize(r.screenshotPath);
    ASSERT_TRUE(size) << "no PNG at " << r.screenshotPath;
    EXPECT_EQ(size->first, 216u);
    EXPECT_EQ(size->second, 450u);

    RunResult unwritable = runner.run({.frames = 5, .screenshot = "no-such-folder/x.png"});
    EXPECT_EQ(unwritable.exitStatus, 2) << unwritable.describe();
    EXPECT_NE(unwritable.err.find("no-such-folder"), std::string::npos);
}

TEST(StartupScenario, ProblemsAreReportedBeforeFrameZero) {
    struct Case {
        const char* what;
        std::vector<std::string> input;
        std::vector<std::string> args;
        int frames;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"unknown option", {}, {"--fullscreen"}, 5, "--fullscreen"},
        {"bad size", {}, {"--size", "540by960"}, 5, "540by960"},
        {"bad input line", {"0 down 10 10", "# fine", "4 tap 1 2"}, {}, 5, ".input:3:"},
        {"headless without an end", {"3 down 1 1"}, {}, -1, "--frames"},
        {"missing content", {}, {"--content", "/no/such/content"}, 5, "/no/such/content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRunner runner;
        RunResult r = runner.run({.frames = c.frames, .input = c.input, .args = c.args});
        EXPECT_EQ(r.exitStatus, 2) << r.describe();
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // Nothing ran: no trace, no dump, no store.
        EXPECT_TRUE(r.trace.empty());
        EXPECT_TRUE(r.dump.is_null());
        EXPECT_FALSE(fs::exists(runner.dataDir() + "/" + kStoreFile));
    }
}

TEST(StartupScenario, HelpAndVersion) {
    ProgramRunner runner;
    RunResult r =
        runner.run({.frames = -1, .args = {"--help"}, .trace = false, .dumpState = false});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_NE(r.out.find("--dump-state"), std::string::npos);
    RunResult v =
        runner.run({.frames = -1, .args = {"--version"}, .trace = false, .dumpState = false});
    ASSERT_TRUE(v.ok()) << v.describe();
    EXPECT_EQ(v.out.rfind("briselpuzzle ", 0), 0u) << v.out;
}

TEST(StartupScenario, EveryBoardEitherOpensOrIsRefusedCleanly) {
    for (const char* board : {"classic", "gem", "hex"}) {
        SCOPED_TRACE(board);
        ProgramRunner runner;
        RunResult r = runner.run({.frames = 60, .args = {"--start", board, "--seed", "11"}});
        if (r.exitStatus == 3) {
            EXPECT_NE(r.err.find(board), std::string::npos) << r.err;
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_EQ(r.dump["scene"], board);
        EXPECT_EQ(r.sceneChanges().back(), board);
        ASSERT_TRUE(r.dump["board"].is_object()) << r.dump.dump(2);
        EXPECT_EQ(r.dump["board"]["score"], 0);
        EXPECT_FALSE(r.dump["board"]["pieces"].empty());
    }
}

// A board asked for at launch does not build the menu it would leave at once: it fades in from an
// empty scene, at the frame it would come in from the menu (the middle of the 0.36 s fade), and
// its sounds play at the menu's effects volume; the menu's music never starts.
TEST(StartupScenario, ABoardAskedForAtLaunchFadesInFromAnEmptySceneNotTheMenu) {
    for (const char* board : {"classic", "gem", "hex"}) {
        SCOPED_TRACE(board);
        ProgramRunner runner;
        RunResult r = runner.run({.frames = 20, .args = {"--start", board, "--seed", "11"}});
        if (r.exitStatus == 3) continue;
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_EQ(r.sceneChanges(), (std::vector<std::string>{"none", board}));
        auto scenes = r.traceEvents("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[1]["frame"], 11);
        for (const auto& music : r.traceEvents("music")) EXPECT_NE(music["file"], "bg1.mp3");
        std::vector<double> effects;
        for (const auto& volume : r.traceEvents("volume")) {
            if (volume["which"] == "effects") effects.push_back(volume["value"].get<double>());
        }
        ASSERT_FALSE(effects.empty());
        EXPECT_DOUBLE_EQ(effects.front(), 0.6);
    }
}

// The audio device opens after the first frame; the menu's music, asked for before it, is still
// heard. SDL's disk driver writes what the program plays to a file: in a window (headless runs
// are silent by design) the music's samples are there.
TEST(StartupScenario, TheMenusMusicPlaysThoughTheDeviceOpensAfterTheFirstFrame) {
    ProgramRunner runner;
    const std::string played = runner.dataDir() + "/played.raw";
    RunResult r = runner.run({.frames = 60,
                              .headless = false,
                              .env = {{"SDL_VIDEODRIVER", "offscreen"},
                                      {"SDL_AUDIODRIVER", "disk"},
                                      {"SDL_DISKAUDIOFILE", played},
                                      {"SDL_DISKAUDIODELAY", "0"},
                                      scenario::withoutLeakChecks()}});
    ASSERT_TRUE(r.ok()) << r.describe();
    auto music = r.traceEvents("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0]["frame"], 0);
    std::ifstream in(played, std::ios::binary);
    ASSERT_TRUE(in) << "the audio device never opened";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto heard = std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
    EXPECT_GT(heard, 10000) << bytes.size() << " bytes written, nearly all silence";
}

TEST(StartupScenario, SameSeedAndInputReplayExactly) {
    const std::vector<std::string> input = {"20 down 360 200", "22 move 360 600", "24 up 360 600"};
    nlohmann::json dumps[2];
    std::vector<nlohmann::json> traces[2];
    for (int i = 0; i < 2; ++i) {
        ProgramRunner runner;
        RunResult r = runner.run(
            {.frames = 90, .input = input, .args = {"--start", "classic", "--seed", "42"}});
        ASSERT_TRUE(r.ok()) << r.describe();
        dumps[i] = r.dump;
        for (const auto& entry : r.trace) {
            if (entry["event"] != "log")
                traces[i].push_back(entry);  // log lines may name temp paths
        }
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(StartupScenario, QuitLineEndsTheRunAtItsFrame) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = 200, .input = {"25 quit", "40 key 6"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.dump["frame"], 25);
    auto lifecycle = r.traceEvents("lifecycle");
    ASSERT_EQ(lifecycle.size(), 1u);
    EXPECT_EQ(lifecycle[0]["state"], "quit");
    EXPECT_EQ(lifecycle[0]["frame"], 25);
    EXPECT_NE(r.err.find("not delivered"), std::string::npos) << "the key at frame 40 never came";
}

TEST(StartupScenario, MemoryIsSampledByFrameIntoTheTrace) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = 250, .memoryEvery = 100});
    ASSERT_TRUE(r.ok()) << r.describe();
    std::vector<int> frames;
    for (const auto& sample : r.memory) {
        frames.push_back(sample.frame);
        // A running game with its menu's images holds several MB; a reading of 0 or -1 is a
        // broken reader.
        EXPECT_GT(sample.residentKb, 4 * 1024) << "at frame " << sample.frame;
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 100, 200}));
}

// A frame-time log for what the player sees: each frame drawn and shown has its main thread's
// CPU time in the trace; a frame not drawn again (the board at rest) has none.
TEST(StartupScenario, EachShownFrameHasItsCpuTimeInTheTrace) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = 120, .args = {"--start", "classic", "--trace-frame-cpu"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    std::vector<int> frames;
    for (const auto& e : r.traceEvents("frame-cpu")) {
        frames.push_back(e["frame"].get<int>());
        EXPECT_GT(e["us"].get<long>(), 0) << "at frame " << frames.back();
    }
    ASSERT_GE(frames.size(), 10u) << "the fade into the board draws every frame";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], int(i)) << "the fade's frames are each drawn, from the first";
    }
    EXPECT_LT(frames.back(), 60) << "the board at rest is not drawn again, so has no time";
}

// A board's first pick-up and first drop cost what later ones do: they start from the still part
// of the frames before (the board's grounds), not drawn in full as the board's first frame is.
TEST(StartupScenario, ABoardsFirstPickUpAndDropStartFromItsStillPart) {
    ProgramRunner runner;
    RunResult r = runner.run({.frames = 200, .args = {"--autoplay", "7", "--trace-frame-cpu"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    std::map<int, bool> drawnInFull;
    for (const auto& e : r.traceEvents("frame-cpu")) drawnInFull[e["frame"]] = e["full"];
    int board = -1, pickUp = -1, drop = -1;
    for (const auto& e : r.trace) {
        const int frame = e["frame"];
        if (e["event"] == "scene" && e["name"] == "classic") board = frame;
        if (board < 0 || e["event"] != "sound") continue;
        if (pickUp < 0 && e["file"] == "Click-shape.mp3") pickUp = frame;
        if (drop < 0 && e["file"] == "Move-Success.mp3") drop = frame;
    }
    ASSERT_GE(board, 0) << "the random player never opened the classic board";
    ASSERT_GT(pickUp, board) << "no piece picked up";
    ASSERT_GT(drop, pickUp) << "no piece dropped";
    EXPECT_TRUE(drawnInFull[board]) << "the board's first frame has nothing to start from";
    for (int frame : {pickUp, drop}) {
        ASSERT_TRUE(drawnInFull.count(frame)) << "frame " << frame << " was not drawn";
        EXPECT_FALSE(drawnInFull[frame]) << "frame " << frame << " was drawn in full";
    }
}

// Drags the first waiting piece onto the middle of the board, frame by frame.
std::vector<std::string> dragFirstPiece(const nlohmann::json& board, int frame, float toX,
                                        float toY) {
    const auto& rect = board["pieces"][0]["touchRect"];
    float x = rect[0].get<float>() + rect[2].get<float>() / 2;
    float y = rect[1].get<float>() + rect[3].get<float>() / 2;
    auto at = [](int f, const char* kind, float px, float py) {
        return std::to_string(f) + " " + kind + " " + std::to_string(px) + " " + std::to_string(py);
    };
    return {at(frame, "down", x, y), at(frame + 2, "move", (x + toX) / 2, (y + toY) / 2),
            at(frame + 4, "move", toX, toY), at(frame + 6, "up", toX, toY)};
}

int filledClassicCells(const std::vector<int32_t>& matrix) {
    int filled = 0;
    for (int i = 0; i < 100; ++i) filled += matrix[i] != -1;
    return filled;
}

// The window path (window, renderer, event loop, real-time frames) on SDL's offscreen display,
// with the input file standing in for the mouse.
TEST(StartupScenario, WindowedProgramPlaysOnAnOffscreenDisplay) {
    ProgramRunner runner;
    RunResult probe = runner.run({.frames = 40, .args = {"--start", "classic", "--seed", "5"}});
    if (probe.exitStatus == 3) GTEST_SKIP() << "no classic board in this build";
    ASSERT_TRUE(probe.ok()) << probe.describe();
    RunResult r =
        runner.run({.frames = 100,
                    .input = dragFirstPiece(probe.dump["board"], 60, 360, 700),
                    .args = {"--start", "classic", "--seed", "5"},
                    .headless = false,
                    .env = {{"SDL_VIDEODRIVER", "offscreen"}, scenario::withoutLeakChecks()},
                    .size = ""});
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.dump["frame"], 100);
    EXPECT_EQ(r.dump["scene"], "classic");
    EXPECT_GT(r.dump["board"]["score"].get<int>(), 0) << r.dump["board"].dump();
    EXPECT_TRUE(r.traceEvents("lifecycle").empty()) << "setting up the window is no trip away";
}

TEST(StartupScenario, BackgroundSavesTheClassicGameAndTheNextStartResumesIt) {
    ProgramRunner runner;
    RunResult first = runner.run({.frames = 40, .args = {"--start", "classic", "--seed", "5"}});
    if (first.exitStatus == 3) GTEST_SKIP() << "no classic board in this build";
    ASSERT_TRUE(first.ok()) << first.describe();
    ASSERT_TRUE(first.dump["board"].is_object()) << first.dump.dump(2);

    // Drop it in the middle of the screen, which the empty 10 x 10 board covers.
    std::vector<std::string> input = dragFirstPiece(first.dump["board"], 60, 360, 700);
    input.push_back("150 background");
    input.push_back("170 foreground");
    RunResult r =
        runner.run({.frames = 200, .input = input, .args = {"--start", "classic", "--seed", "5"}});
    ASSERT_TRUE(r.ok()) << r.describe();
    expectOrderedFrames(r, 200);
    const auto& board = r.dump["board"];
    ASSERT_TRUE(board.is_object());
    ASSERT_GT(board["score"].get<int>(), 0) << "the piece was not placed: " << board.dump();

    // The background handler saved and flushed at frame 150, before the run ended.
    auto lifecycle = r.traceEvents("lifecycle");
    ASSERT_EQ(lifecycle.size(), 2u);
    EXPECT_EQ(lifecycle[0]["state"], "background");
    EXPECT_EQ(lifecycle[0]["frame"], 150);
    EXPECT_EQ(lifecycle[1]["state"], "foreground");
    bool flushedOnBackground = false;
    for (const auto& flush : r.traceEvents("store-flush"))
        flushedOnBackground |= flush["frame"] == 150;
    EXPECT_TRUE(flushedOnBackground);

    // On disk: the placed cells, the score and the waiting pieces, as the game holds them.
    auto stored = storedBlob(runner.dataDir(), "matrixdata");
    ASSERT_TRUE(stored) << "no matrixdata in " << runner.dataDir();
    ASSERT_EQ(stored->size(), 780u);
    std::vector<int32_t> matrix = asInts(*stored);
    EXPECT_GT(filledClassicCells(matrix), 0);
    EXPECT_EQ(matrix[181], board["score"].get<int>());
    EXPECT_EQ(nlohmann::json(matrix), r.dump["records"]["matrixdata"]);
    for (int i = 100; i < 181; ++i) EXPECT_EQ(matrix[i], -1) << "hexagonal cell " << i;

    // The next start of the classic board resumes that game.
    RunResult again = runner.run({.frames = 40, .args = {"--start", "classic"}});
    ASSERT_TRUE(again.ok()) << again.describe();
    EXPECT_EQ(again.dump["board"]["cells"], board["cells"]);
    EXPECT_EQ(again.dump["board"]["score"], board["score"]);
}

}  // namespace
