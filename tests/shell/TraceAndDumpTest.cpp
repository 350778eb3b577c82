/*
 * Checks the two outputs of the shell by reading real files back as JSON: the trace, one object a
 * line, and the state dump, one object a file. Both groups of tests share a fixture that gives
 * them a temporary folder and the readers. Each test drives a TraceWriter or fills a StateDump,
 * then compares the parsed file with the values it put in. The failure cases check that a path
 * that cannot be written is reported by a false result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/storage/TestSupport.h"
#include "shell/StateDump.h"
#include "shell/TraceWriter.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class InTempFolder : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Parsing throws on a line that is not whole JSON, which fails the test. A file that cannot be
    // opened gives an empty list, so callers check the line count before indexing.
    static std::vector<nlohmann::json> readLines(const std::string& file) {
        std::ifstream in(file);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // A missing or empty file makes the parse throw, so callers first assert that the write
    // succeeded.
    static nlohmann::json readJson(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }

    testing_support::TempDir temp_;
    // Initialised from temp_, so it must stay declared after it: members are built in declaration
    // order.
    fs::path dir_ = temp_.path();
};

using TraceWriterTest = InTempFolder;

TEST_F(TraceWriterTest, EveryEventIsOneLineTaggedWithItsFrame) {
    TraceWriter trace;
    ASSERT_TRUE(trace.open(path("t.log")));
    trace.sound("Click-shape.mp3");
    trace.setFrame(7);
    trace.music("bg.mp3", true);
    trace.volume("effects", 0.3f);
    trace.platform("com/Velmora/tools/utils", "reportScore", nlohmann::json::array({"lb", 120}));
    trace.scene("classic");
    trace.setFrame(8);
    trace.musicStop();
    trace.storeFlush();
    // The quote and the line break must be written escaped; a raw line break would split this
    // event over two lines and break the parse.
    trace.log("a \"quoted\"\nline");
    trace.lifecycle("background");
    trace.storeFlush({{"data", "00ff"}, {"gemmatrixdata", "7f"}});

    // The trace is still open here, so its lines must reach the file without waiting for a close.
    auto lines = readLines(path("t.log"));
    // Ten events give ten lines; the two setFrame calls only change the tag and write nothing
    // themselves.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0],
              (nlohmann::json{{"frame", 0}, {"event", "sound"}, {"file", "Click-shape.mp3"}}));
    EXPECT_EQ(lines[1], (nlohmann::json{
                            {"frame", 7}, {"event", "music"}, {"file", "bg.mp3"}, {"loop", true}}));
    EXPECT_EQ(lines[2]["which"], "effects");
    // 0.3f widened to double is about 0.30000001, which differs from 0.3, so the writer has to put
    // out the short decimal form for this to match.
    EXPECT_EQ(lines[2]["value"], 0.3);
    EXPECT_EQ(lines[3]["class"], "com/Velmora/tools/utils");
    EXPECT_EQ(lines[3]["method"], "reportScore");
    EXPECT_EQ(lines[3]["args"], nlohmann::json::array({"lb", 120}));
    EXPECT_EQ(lines[4]["name"], "classic");
    EXPECT_EQ(lines[5], (nlohmann::json{{"frame", 8}, {"event", "music-stop"}}));
    // Compared as a whole object, so a flush without records must not carry a "records" key,
    // unlike the last event.
    EXPECT_EQ(lines[6], (nlohmann::json{{"frame", 8}, {"event", "store-flush"}}));
    EXPECT_EQ(lines[7]["text"], "a \"quoted\"\nline");
    EXPECT_EQ(lines[8]["state"], "background");
    EXPECT_EQ(lines[9]["records"], (nlohmann::json{{"data", "00ff"}, {"gemmatrixdata", "7f"}}));
}

TEST_F(TraceWriterTest, BadUtf8AndManyThreadsStillGiveWholeJsonLines) {
    TraceWriter trace;
    ASSERT_TRUE(trace.open(path("t.log")));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&trace, t] {
            // The bytes ff and fe occur in no valid UTF-8 text, and the JSON library's default
            // output throws on them, so the writer must handle them itself.
            for (int i = 0; i < 200; ++i) trace.log("worker " + std::to_string(t) + " \xff\xfe");
        });
    }
    for (auto& thread : threads) thread.join();
    std::ifstream in(path("t.log"));
    int count = 0;
    for (std::string line; std::getline(in, line); ++count) {
        // With exceptions off, a broken line comes back as discarded, and the assertion can then
        // print the line itself.
        auto entry = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(entry.is_discarded()) << line;
        EXPECT_EQ(entry["event"], "log");
    }
    // 4 threads times 200 events: a lost or torn line would change the count or fail the parse
    // above.
    EXPECT_EQ(count, 800);
}

TEST_F(TraceWriterTest, ClosedOrUnopenableTraceIgnoresEvents) {
    TraceWriter trace;
    trace.sound("x.mp3");  // never opened: nothing happens
    EXPECT_FALSE(trace.open(path("no/such/dir/t.log")));
    EXPECT_FALSE(trace.isOpen());
    trace.sound("x.mp3");
}

using StateDumpTest = InTempFolder;

TEST_F(StateDumpTest, WritesEveryFieldWithNullsWhereNothingIs) {
    StateDump dump;
    dump.frame = 120;
    dump.scene = "classic";
    dump.gameMode = 0;
    dump.overlays = {"pause", "rate"};
    // The two widgets cover opposite cases: an image without text, and text with an empty image
    // name. The second one's x is negative zero.
    dump.widgets = {{"btn_pause", 10.0f, 1199.99997f, 80, 80, true, "btn_pause.png", std::nullopt},
                    {"img_best", -0.0f, 3, 4, 5, false, "", std::string("120")}};
    BoardState board;
    board.score = 130;
    // Differs from score, so that mixing up the two fields would show.
    board.shownScore = 127;
    board.gameOver = false;
    // The three cells tell apart a -1, which stays a number, and an absent value, which is written
    // as null.
    board.cells = {{-1, 3, std::nullopt}, {0, -1, 8}};
    PieceState piece;
    piece.group = 4;
    piece.variant = 1;
    piece.x = 160;
    piece.y = 250.5f;
    piece.scale = 0.6f;
    piece.touchRect = eng::Rect(60, 150, 200, 200);
    piece.dimmed = true;
    board.pieces = {piece};
    board.selected = 0;
    dump.board = board;
    dump.bestClassic = 900;
    dump.bestHex = 12;
    dump.bestGem = 34;
    dump.soundOn = false;
    dump.musicOn = true;
    dump.recordData = {0, 900, 12, 34, 0};
    dump.recordMatrix = {-1, -1, 5};
    dump.recordGemMatrix = {100, -1};

    ASSERT_TRUE(writeStateDump(dump, path("dump.json")));
    nlohmann::json j = readJson(path("dump.json"));
    EXPECT_EQ(j["frame"], 120);
    EXPECT_EQ(j["scene"], "classic");
    EXPECT_EQ(j["gameMode"], 0);
    EXPECT_EQ(j["overlays"], nlohmann::json::array({"pause", "rate"}));
    ASSERT_EQ(j["widgets"].size(), 2u);
    EXPECT_EQ(j["widgets"][0]["name"], "btn_pause");
    EXPECT_EQ(j["widgets"][0]["rect"], nlohmann::json::array({10, 1200, 80, 80}));
    EXPECT_EQ(j["widgets"][1]["visible"], false);
    EXPECT_EQ(j["widgets"][0]["image"], "btn_pause.png");
    // An absent text or an empty image name leaves its key out altogether, rather than writing
    // null or an empty string.
    EXPECT_FALSE(j["widgets"][0].contains("text"));
    EXPECT_FALSE(j["widgets"][1].contains("image"));
    EXPECT_EQ(j["widgets"][1]["text"], "120");
    // Negative zero compares equal to zero, so only the sign bit shows whether it was written as a
    // plain 0.
    EXPECT_FALSE(std::signbit(j["widgets"][1]["rect"][0].get<double>()));
    const auto& b = j["board"];
    EXPECT_EQ(b["score"], 130);
    EXPECT_EQ(b["shownScore"], 127);
    EXPECT_EQ(b["gameOver"], false);
    EXPECT_EQ(b["cells"], nlohmann::json::parse("[[-1,3,null],[0,-1,8]]"));
    // The float scale 0.6f must read back as exactly 0.6, again the short decimal form, while
    // 250.5 is exact in both types.
    EXPECT_EQ(b["pieces"][0], nlohmann::json::parse(R"({"group":4,"variant":1,"x":160,"y":250.5,
        "scale":0.6,"touchRect":[60,150,200,200],"dimmed":true})"));
    EXPECT_EQ(b["selected"], 0);
    EXPECT_EQ(j["best"], nlohmann::json::parse(R"({"classic":900,"hex":12,"gem":34})"));
    EXPECT_EQ(j["switches"], nlohmann::json::parse(R"({"sound":false,"music":true})"));
    EXPECT_EQ(j["records"]["data"], nlohmann::json::array({0, 900, 12, 34, 0}));
    EXPECT_EQ(j["records"]["matrixdata"], nlohmann::json::array({-1, -1, 5}));
    EXPECT_EQ(j["records"]["gemmatrixdata"], nlohmann::json::array({100, -1}));

    dump.board.reset();
    dump.board = BoardState{};
    dump.board->selected.reset();
    // Writes to the same path again: the new dump must replace the old one, since leftover text
    // would break the parse.
    ASSERT_TRUE(writeStateDump(dump, path("dump.json")));
    EXPECT_EQ(readJson(path("dump.json"))["board"]["selected"], nullptr);
    dump.board.reset();
    ASSERT_TRUE(writeStateDump(dump, path("dump.json")));
    EXPECT_EQ(readJson(path("dump.json"))["board"], nullptr);
}

TEST_F(StateDumpTest, UnwritablePathFailsWithoutLeavingAPartFile) {
    StateDump dump;
    EXPECT_FALSE(writeStateDump(dump, path("missing/dump.json")));
    // Here the parent folder exists but the target name is taken by a directory, so the write must
    // fail and leave no "is-a-dir.part" beside it.
    fs::create_directories(path("is-a-dir"));
    EXPECT_FALSE(writeStateDump(dump, path("is-a-dir")));
    EXPECT_FALSE(fs::exists(path("is-a-dir.part")));
}

}  // namespace
}  // namespace shell
