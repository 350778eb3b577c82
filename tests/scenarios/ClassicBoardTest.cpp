// The classic board played through the real program, headless: picking pieces up, dropping them
// where they fit and where they do not, clearing a line, leaving and coming back, and the end of
// a game. Boards are set up the way the program keeps them: as its saved record in its store.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "tests/support/ClassicSavedGame.h"

namespace {

using classictest::Cell;
using classictest::rowsExcept;
using classictest::Shape;
using nlohmann::json;

// A 9:16 frame shows the whole 720 × 1280 design; a small one keeps the runs quick.
const char* const kFrameSize = "270x480";
struct Point {
    double x, y;
};
Point cellCentre(int row, int col) {
    return {45.0 + 70 * col, 1052.0 - 70 * row};
}
const Point kLeftSlot{115, 265.5};
const Point kMiddleSlot{360, 265.5};

// Where the finger goes so that the held piece's first cell lands on (row, col). The lift and
// first-cell place of the shapes used here.
Point fingerForSingle(int row, int col) {
    Point c = cellCentre(row, col);
    return {c.x, c.y - 35 - 94.5};
}
Point fingerForSquare2(int row, int col) {
    Point c = cellCentre(row, col);
    return {c.x + 70 - 21, c.y - 105 - 94.5};
}

// The board comes in through the launcher's 0.36 s fade, during which touches are dropped:
// scripted frames count from when it is on screen.
constexpr int kBoardShown = 40;

std::string at(int frame, const char* event, Point p) {
    return std::to_string(kBoardShown + frame) + " " + event + " " + std::to_string(p.x) + " " +
           std::to_string(p.y);
}

// A drag of the piece at `from` to `to`: down, two moves, up; about 8 frames from `frame`.
std::vector<std::string> drag(int frame, Point from, Point to) {
    return {at(frame, "down", from),
            at(frame + 3, "move", {(from.x + to.x) / 2, (from.y + to.y) / 2}),
            at(frame + 6, "move", to), at(frame + 8, "up", to)};
}

struct SavedGame {
    std::vector<Cell> filled;  // colour 3
    std::array<Shape, 3> pieces;
    int score = 0;
    int best = 0;
};

class ClassicBoardTest : public ::testing::Test {
protected:
    // Writes the saved game into the program's store, as the program itself would have left it.
    void prepare(const SavedGame& game) {
        if (runner_.storePath().empty()) {
            // A first short run makes the program create its store, and shows the how-to page
            // over the first classic game, so that it does not open again.
            scenario::RunResult r =
                runner_.run({.frames = 40, .args = {"--start", "classic", "--size", kFrameSize}});
            ASSERT_TRUE(r.ok()) << r.describe();
            ASSERT_FALSE(runner_.storePath().empty()) << "no store in " << runner_.dataDir();
        }
        // The hexagonal board (100 to 180) empty too.
        std::vector<int32_t> matrix(195, 0);
        for (int i = 100; i < 181; ++i) matrix[i] = -1;
        classictest::writeClassicGame(matrix, game.filled, game.pieces, game.score);
        std::vector<int32_t> data{0, game.best, 0, 0, 0};
        ASSERT_TRUE(runner_.writeStoreBlob("matrixdata", matrix));
        ASSERT_TRUE(runner_.writeStoreBlob("data", data));
    }

    scenario::RunResult play(int frames, std::vector<std::string> input, unsigned seed = 5) {
        scenario::RunResult r = runner_.run(
            {.frames = kBoardShown + frames,
             .input = std::move(input),
             .args = {"--start", "classic", "--seed", std::to_string(seed), "--size", kFrameSize}});
        EXPECT_TRUE(r.ok()) << r.describe();
        EXPECT_TRUE(r.dump.is_object()) << r.describe();
        return r;
    }

    static std::vector<std::string> sounds(const scenario::RunResult& r) {
        std::vector<std::string> files;
        for (const json& e : r.traceEvents("sound")) files.push_back(e["file"]);
        return files;
    }

    // Centre of a named widget of the run's layouts.
    static std::optional<Point> widgetCentre(const scenario::RunResult& r, const char* name) {
        for (const json& w : r.dump["widgets"]) {
            if (w["name"] != name) continue;
            const json& rect = w["rect"];
            return Point{rect[0].get<double>() + rect[2].get<double>() / 2,
                         rect[1].get<double>() + rect[3].get<double>() / 2};
        }
        return std::nullopt;
    }

    static int cell(const scenario::RunResult& r, int row, int col) {
        return r.dump["board"]["cells"][row][col].get<int>();
    }

    static int filledCells(const json& cells) {
        int n = 0;
        for (const json& row : cells) {
            for (const json& v : row) n += v.is_number() && v.get<int>() >= 0 ? 1 : 0;
        }
        return n;
    }

    scenario::ProgramRunner runner_;
};

TEST_F(ClassicBoardTest, DropWhereItFitsThenWhereItDoesNot) {
    const SavedGame game{{{9, 9}}, {Shape{0, 0}, Shape{6, 0}, Shape{4, 0}}, 30, 0};

    // Held over the board: full size, selected, floating above the finger.
    prepare(game);
    Point over = fingerForSingle(4, 4);
    scenario::RunResult held =
        play(30, {at(10, "down", kLeftSlot), at(16, "move", over), at(20, "move", over)});
    json board = held.dump["board"];
    EXPECT_EQ(board["selected"], 0);
    EXPECT_DOUBLE_EQ(board["pieces"][0]["scale"].get<double>(), 1.0);
    EXPECT_NEAR(board["pieces"][0]["x"].get<double>(), over.x, 1e-3);
    EXPECT_NEAR(board["pieces"][0]["y"].get<double>(), over.y + 94.5, 1e-3);
    EXPECT_EQ(cell(held, 4, 4), -1);  // a preview is not a block

    // Dropped there: placed, scored, and the next piece slides in from the right.
    prepare(game);
    std::vector<std::string> input = drag(10, kLeftSlot, over);
    scenario::RunResult justDropped = play(20, input);
    EXPECT_EQ(justDropped.dump["board"]["score"], 40);
    EXPECT_EQ(cell(justDropped, 4, 4), 0);
    EXPECT_GE(justDropped.dump["board"]["pieces"][2]["x"].get<double>(), 600.0);

    prepare(game);
    scenario::RunResult settled = play(60, input);
    board = settled.dump["board"];
    EXPECT_EQ(board["score"], 40);
    EXPECT_EQ(board["shownScore"], 40);
    EXPECT_EQ(filledCells(board["cells"]), 2);
    ASSERT_EQ(board["pieces"].size(), 3u);
    EXPECT_EQ(board["pieces"][0]["group"], 6);  // the others closed up
    EXPECT_EQ(board["pieces"][1]["group"], 4);
    EXPECT_TRUE(board["selected"].is_null());
    for (int k = 0; k < 3; ++k) {
        const json& rect = board["pieces"][k]["touchRect"];
        EXPECT_NEAR(rect[0].get<double>(), 360 + 252 * (k - 1) - 87.5, 1e-3);
        EXPECT_NEAR(rect[3].get<double>(), 175, 1e-3);
        EXPECT_DOUBLE_EQ(board["pieces"][k]["scale"].get<double>(), 0.6);
    }
    EXPECT_LT(board["pieces"][2]["x"].get<double>(), 720.0);
    EXPECT_EQ(sounds(settled), (std::vector<std::string>{"Click-shape.mp3", "Move-Success.mp3"}));

    // The 2 × 2 square with its first cell on the filled corner cell does not fit: it goes home.
    const json home = board["pieces"][0];
    std::vector<std::string> both = drag(10, kLeftSlot, over);
    std::vector<std::string> miss = drag(60, kLeftSlot, fingerForSquare2(9, 9));
    both.insert(both.end(), miss.begin(), miss.end());
    prepare(game);
    scenario::RunResult missed = play(110, both);
    board = missed.dump["board"];
    EXPECT_EQ(board["score"], 40);
    EXPECT_EQ(filledCells(board["cells"]), 2);
    EXPECT_EQ(board["pieces"][0]["group"], 6);
    EXPECT_NEAR(board["pieces"][0]["x"].get<double>(), home["x"].get<double>(), 1e-3);
    EXPECT_NEAR(board["pieces"][0]["y"].get<double>(), home["y"].get<double>(), 1e-3);
    EXPECT_DOUBLE_EQ(board["pieces"][0]["scale"].get<double>(), 0.6);
    EXPECT_EQ(sounds(missed), (std::vector<std::string>{"Click-shape.mp3", "Move-Success.mp3",
                                                        "Click-shape.mp3", "Move-Fail.mp3"}));
}

TEST_F(ClassicBoardTest, CompletingARowClearsIt) {
    prepare({rowsExcept({4}, {{4, 7}}), {Shape{0, 0}, Shape{6, 0}, Shape{4, 0}}, 30, 0});
    scenario::RunResult r = play(90, drag(10, kLeftSlot, fingerForSingle(4, 7)));
    json board = r.dump["board"];
    EXPECT_EQ(board["score"], 140);
    EXPECT_EQ(board["shownScore"], 140);
    EXPECT_EQ(filledCells(board["cells"]), 0);
    EXPECT_EQ(sounds(r),
              (std::vector<std::string>{"Click-shape.mp3", "Explode1.mp3", "Move-Success.mp3"}));
    // The board shows the banner advertisement and plays without music.
    std::vector<json> ads = r.platformCalls("playAd");
    ASSERT_FALSE(ads.empty());
    EXPECT_EQ(ads.back()["args"], json::array({true}));
    EXPECT_FALSE(r.traceEvents("music-stop").empty());
}

TEST_F(ClassicBoardTest, LeavingWithTheMenuButtonKeepsTheGameForTheNextVisit) {
    prepare({{{9, 9}, {9, 8}}, {Shape{0, 0}, Shape{6, 0}, Shape{4, 0}}, 30, 0});
    scenario::RunResult first = play(5, {});
    std::optional<Point> menu = widgetCentre(first, "btnreplay");
    ASSERT_TRUE(menu) << "no btnreplay in the layout";
    const Point button = *menu;

    prepare({{{9, 9}, {9, 8}}, {Shape{0, 0}, Shape{6, 0}, Shape{4, 0}}, 30, 0});
    std::vector<std::string> input = drag(10, kLeftSlot, fingerForSingle(2, 2));
    input.push_back(at(40, "down", button));
    input.push_back(at(42, "up", button));
    scenario::RunResult left = play(80, input);
    EXPECT_NE(left.dump["scene"], "classic");
    std::vector<std::string> heard = sounds(left);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "button.mp3");
    const json& saved = left.dump["records"]["matrixdata"];
    EXPECT_EQ(saved[22], 0);
    EXPECT_EQ(saved[98], 3);
    EXPECT_EQ(saved[181], 40);

    scenario::RunResult back = play(5, {});
    json board = back.dump["board"];
    EXPECT_EQ(board["score"], 40);
    EXPECT_EQ(cell(back, 2, 2), 0);
    EXPECT_EQ(cell(back, 9, 9), 3);
    EXPECT_EQ(filledCells(board["cells"]), 3);
    EXPECT_EQ(board["pieces"][0]["group"], saved[183]);
    EXPECT_EQ(board["pieces"][1]["group"], saved[185]);
    EXPECT_EQ(board["pieces"][2]["group"], saved[187]);
    EXPECT_EQ(board["pieces"][2]["variant"], saved[188]);
}

// Two gaps in every row and column, none next to another: a single cell fills one without
// completing a line, and after that only a single cell could still be placed. At a score of
// 40000 a single cell is a rare draw.
std::vector<Cell> scatteredGaps() {
    std::vector<Cell> filled;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (c != (2 * r) % 10 && c != (2 * r + 5) % 10) filled.emplace_back(r, c);
        }
    }
    return filled;
}

TEST_F(ClassicBoardTest, GameOverErasesTheSavedGameAtOnce) {
    const std::vector<Cell> filled = scatteredGaps();
    prepare({filled, {Shape{0, 0}, Shape{8, 0}, Shape{6, 0}}, 40000, 39000});
    std::vector<std::string> input = drag(10, kLeftSlot, fingerForSingle(0, 0));
    scenario::RunResult verdict = play(60, input);
    json board = verdict.dump["board"];
    ASSERT_TRUE(board["gameOver"].get<bool>()) << board.dump();
    for (const json& piece : board["pieces"]) EXPECT_TRUE(piece["dimmed"].get<bool>());
    const json& record = verdict.dump["records"]["matrixdata"];
    for (int i = 0; i < 100; ++i) EXPECT_EQ(record[i], -1) << i;
    EXPECT_EQ(record[181], 0);
    // Touches after the verdict pick nothing up.
    EXPECT_TRUE(board["selected"].is_null());

    prepare({filled, {Shape{0, 0}, Shape{8, 0}, Shape{6, 0}}, 40000, 39000});
    input.push_back(at(100, "down", kMiddleSlot));
    scenario::RunResult finished = play(240, input);
    board = finished.dump["board"];
    EXPECT_TRUE(board["selected"].is_null());
    EXPECT_EQ(filledCells(board["cells"]), 0);  // greyed out
    EXPECT_EQ(finished.dump["best"]["classic"], 40010);
    std::vector<std::string> heard = sounds(finished);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "shitou.mp3"), heard.end());

    // Coming back starts afresh.
    scenario::RunResult again = play(5, {});
    EXPECT_EQ(again.dump["board"]["score"], 0);
    EXPECT_EQ(filledCells(again.dump["board"]["cells"]), 0);
}

}  // namespace

namespace {

TEST_F(ClassicBoardTest, GoingToTheBackgroundSavesTheGame) {
    prepare({{{9, 9}}, {Shape{0, 0}, Shape{6, 0}, Shape{4, 0}}, 30, 0});
    std::vector<std::string> input = drag(10, kLeftSlot, fingerForSingle(5, 5));
    input.push_back(std::to_string(kBoardShown + 40) + " background");
    scenario::RunResult r = play(50, input);
    const json& saved = r.dump["records"]["matrixdata"];
    EXPECT_EQ(saved[55], 0);
    EXPECT_EQ(saved[99], 3);
    EXPECT_EQ(saved[181], 40);
    EXPECT_EQ(saved[183], 6);  // the pieces as they wait now
    EXPECT_EQ(saved[185], 4);
}

// On a tall screen the whole width is shown and the layout is centred in a higher screen: the
// buttons keep to the top corners, the score panel comes down a little, and the labels on it
// stay where the layout puts them and grow.
TEST_F(ClassicBoardTest, TallScreenKeepsTheButtonsAtTheTopAndEnlargesTheScores) {
    auto widgets = [&](const char* size) {
        scenario::RunResult r =
            runner_.run({.frames = kBoardShown + 5,
                         .args = {"--start", "classic", "--seed", "5", "--size", size}});
        EXPECT_TRUE(r.ok()) << r.describe();
        std::map<std::string, std::array<double, 4>> rects;
        for (const json& w : r.dump["widgets"]) {
            rects[w["name"]] = {w["rect"][0], w["rect"][1], w["rect"][2], w["rect"][3]};
        }
        return rects;
    };
    auto normal = widgets("540x960");
    auto tall = widgets("1080x2248");  // taller than 2.08 : 1
    for (const char* name : {"btnprev", "btnreplay", "rank", "curScore", "maxScore_dongri"}) {
        ASSERT_TRUE(normal.count(name) && tall.count(name)) << name;
    }
    const double dy = 720.0 * 2248 / 1080 / 2 - 640;  // half the extra height
    for (const char* name : {"btnprev", "btnreplay"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(tall[name][0], normal[name][0], 0.01);
        EXPECT_NEAR(tall[name][1], normal[name][1] + 2 * dy, 0.01);  // same distance from the top
    }
    EXPECT_NEAR(tall["rank"][1], normal["rank"][1] + 2 * dy - 135, 0.01);
    for (const char* name : {"curScore", "maxScore_dongri"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(tall[name][2], normal[name][2] * 1.2, 0.01);
        EXPECT_NEAR(tall[name][3], normal[name][3] * 1.2, 0.01);
        // Centred where the layout puts it on the score panel.
        auto onPanel = [&](auto& rects) {
            return rects[name][1] + rects[name][3] / 2 - rects["rank"][1];
        };
        EXPECT_NEAR(onPanel(tall), onPanel(normal), 0.01);
    }
}

// Leaving right after the verdict, before the game-over overlay would open, keeps the new best
// and does not bring the finished game back.
TEST_F(ClassicBoardTest, LeavingRightAfterTheVerdictKeepsTheBestAndNotTheGame) {
    const SavedGame nearlyOver{
        scatteredGaps(), {Shape{0, 0}, Shape{8, 0}, Shape{6, 0}}, 40000, 39000};
    prepare(nearlyOver);
    scenario::RunResult first = play(5, {});
    std::optional<Point> menu = widgetCentre(first, "btnreplay");
    ASSERT_TRUE(menu) << "no btnreplay in the layout";

    // The drop ends at frame 18; its test comes 0.4 s later; the menu is pressed a second after.
    prepare(nearlyOver);
    std::vector<std::string> input = drag(10, kLeftSlot, fingerForSingle(0, 0));
    input.push_back(at(100, "down", *menu));
    input.push_back(at(102, "up", *menu));
    scenario::RunResult left = play(130, input);
    EXPECT_NE(left.dump["scene"], "classic");
    const json& record = left.dump["records"]["matrixdata"];
    for (int i = 0; i < 100; ++i) EXPECT_EQ(record[i], -1) << i;
    EXPECT_EQ(record[181], 0);
    EXPECT_EQ(left.dump["records"]["data"][1], 40010);

    scenario::RunResult again = play(5, {});
    EXPECT_EQ(again.dump["board"]["score"], 0);
    EXPECT_EQ(filledCells(again.dump["board"]["cells"]), 0);
    EXPECT_EQ(again.dump["best"]["classic"], 40010);
}

// A game saved in a position where nothing fits is ended once it is shown again, instead of
// leaving the player before a board with nothing to do.
TEST_F(ClassicBoardTest, AResumedStuckGameIsEnded) {
    // Full but for (0, 0): the 3 × 3 square, the 2 × 2 square and two in a column fit nowhere.
    prepare({rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
             {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}},
             700,
             500});
    scenario::RunResult shown = play(40, {});
    json board = shown.dump["board"];
    ASSERT_TRUE(board["gameOver"].get<bool>()) << board.dump();
    for (const json& piece : board["pieces"]) EXPECT_TRUE(piece["dimmed"].get<bool>());
    EXPECT_EQ(shown.dump["best"]["classic"], 700);
    EXPECT_EQ(shown.dump["records"]["matrixdata"][181], 0);
}

}  // namespace
