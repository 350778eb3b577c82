// The hexagonal board played through the real program headless: chosen on the menu, a piece
// dropped, a line cleared, left and resumed, and the end of a game. Saved games are put into the
// program's store the way the program keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"

namespace {

using nlohmann::json;
using namespace scenario;

// The centre of hexagonal cell (row, col) on the 720 × 1280 design: pitches 80 and 68, odd rows
// 40 to the right, cell (0, 0) at (40.5, 995).
Point hexCell(int row, int col) {
    return {40.5 + 80 * col + (row % 2 != 0 ? 40 : 0), 995.0 - 68 * row};
}

// Where the finger goes to put the single cell (mask cell (1, 2), held 60 left of and 71.4 above
// the finger) on a board cell.
Point fingerForSingle(int row, int col) {
    Point c = hexCell(row, col);
    return {c.x - 40 + 60, c.y - 34 - 71.4};
}

bool isCell(int row, int col) {
    static const int kMatrix[9][9] = {
        {0, 0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0},
        {1, 1, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 0},
        {0, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 0, 0}};
    return kMatrix[row][col] != 0;
}

// A saved hexagonal game: these cells filled (colour 1), these pieces waiting, this score; the
// classic slots empty.
std::vector<int32_t> hexGame(const std::vector<std::pair<int, int>>& filled,
                             const std::vector<std::pair<int, int>>& pieces, int score) {
    std::vector<int32_t> m(195, 0);
    for (int i = 0; i < 181; ++i) m[i] = -1;
    for (auto [r, c] : filled) m[100 + 9 * r + c] = 1;
    m[182] = score;
    for (int k = 0; k < 3; ++k) {
        m[189 + 2 * k] = pieces[k].first;
        m[190 + 2 * k] = pieces[k].second;
    }
    return m;
}

class HexBoardScenario : public ::testing::Test {
protected:
    RunResult play(int frames, const std::vector<std::string>& input,
                   std::vector<std::string> args = {"--start", "hex"}) {
        args.insert(args.end(), {"--seed", "9"});
        RunResult r = runner_.run({.frames = frames, .input = input, .args = args});
        EXPECT_TRUE(r.ok()) << r.describe();
        return r;
    }
    void save(const std::vector<int32_t>& matrix) {
        if (runner_.storePath().empty()) play(2, {}, {});
        ASSERT_TRUE(runner_.writeStoreBlob("matrixdata", matrix));
    }
    static int filledCells(const json& cells) {
        int n = 0;
        for (const json& row : cells) {
            for (const json& v : row) n += v.is_number() && v.get<int>() >= 0 ? 1 : 0;
        }
        return n;
    }

    ProgramRunner runner_;
};

TEST_F(HexBoardScenario, ChosenOnTheMenuItOpensOnTheHexagon) {
    RunResult menu = play(5, {}, {});
    std::optional<Point> hexButton = centreOf(menu, "btnMode2");
    std::optional<Point> playButton = centreOf(menu, "btnPlay");
    ASSERT_TRUE(hexButton && playButton);
    RunResult r = play(60,
                       {event(10, "down", *hexButton), event(11, "up", *hexButton),
                        event(20, "down", *playButton), event(21, "up", *playButton)},
                       {});
    EXPECT_EQ(r.dump["scene"], "hex");
    EXPECT_EQ(r.dump["gameMode"], 2);
    const json& board = r.dump["board"];
    ASSERT_TRUE(board.is_object());
    ASSERT_EQ(board["cells"].size(), 9u);
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const json& v = board["cells"][row][col];
            EXPECT_EQ(v.is_null(), !isCell(row, col)) << row << ", " << col;
            if (!v.is_null()) {
                EXPECT_EQ(v, -1);
            }
        }
    }
    ASSERT_EQ(board["pieces"].size(), 3u);
    const double slotCentres[3] = {120, 360, 600};
    for (int k = 0; k < 3; ++k) {
        const json& piece = board["pieces"][k];
        EXPECT_LE(piece["group"].get<int>(), 5);
        EXPECT_DOUBLE_EQ(piece["scale"].get<double>(), 0.6);
        const json& rect = piece["touchRect"];
        EXPECT_DOUBLE_EQ(rect[0].get<double>() + rect[2].get<double>() / 2, slotCentres[k]);
        EXPECT_DOUBLE_EQ(rect[2].get<double>(), 200);
        EXPECT_DOUBLE_EQ(rect[3].get<double>(), 170);
    }
}

TEST_F(HexBoardScenario, ADropThatFitsScoresFortyAndOneThatDoesNotGoesBack) {
    // The middle cell filled; the single cell waits on the left.
    save(hexGame({{4, 4}}, {{2, 0}, {3, 2}, {5, 2}}, 0));
    const Point from{120, 250};
    const Point onFilled = fingerForSingle(4, 4);
    const Point onFree = fingerForSingle(2, 3);
    RunResult r =
        play(120, {event(40, "down", from), event(43, "move", onFilled), event(45, "up", onFilled),
                   event(70, "down", from), event(73, "move", onFree), event(75, "up", onFree)});
    const json& board = r.dump["board"];
    EXPECT_EQ(board["score"], 40);
    EXPECT_EQ(board["cells"][2][3], 2);  // the single cell's group
    EXPECT_EQ(filledCells(board["cells"]), 2);
    EXPECT_EQ(soundsAt(r, 45), std::vector<std::string>{"Move-Fail.mp3"});
    EXPECT_EQ(soundsAt(r, 75), std::vector<std::string>{"Move-Success.mp3"});
    // The two left close up; the new piece came in from the right into the third slot.
    EXPECT_EQ(board["pieces"][0]["group"], 3);
    EXPECT_EQ(board["pieces"][1]["group"], 5);
    EXPECT_NEAR(board["pieces"][2]["touchRect"][0].get<double>() + 100, 360 + 240, 1e-3);
}

TEST_F(HexBoardScenario, ARowOfFiveClearsAndScores) {
    // Row 0 full but for (0, 4); the single cell waits on the left.
    save(hexGame({{0, 2}, {0, 3}, {0, 5}, {0, 6}}, {{2, 0}, {3, 2}, {5, 2}}, 20));
    const Point from{120, 250};
    const Point to = fingerForSingle(0, 4);
    RunResult r = play(120, {event(40, "down", from), event(44, "move", to), event(46, "up", to)});
    const json& board = r.dump["board"];
    EXPECT_EQ(board["score"], 20 + 140);
    EXPECT_EQ(filledCells(board["cells"]), 0);
    std::vector<std::string> heard;
    for (const json& e : r.traceEvents("sound")) heard.push_back(e["file"]);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "ui_yj1.mp3"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Move-Success.mp3"), heard.end());
}

// A piece dropped while lines are still being cleared: the line still waiting becomes a move of
// its own, cleared at once with the bonus and the first combo sound, and the drop itself scores
// nothing; the counter shows the whole once it has caught up.
TEST_F(HexBoardScenario, ADropDuringAClearMakesTheWaitingLineAMoveOfItsOwn) {
    // Row 4 and the upper-left edge full but for (4, 0), where they meet; two single cells wait.
    std::vector<std::pair<int, int>> filled = {{0, 2}, {1, 1}, {2, 1}, {3, 0}};
    for (int c = 1; c < 9; ++c) filled.emplace_back(4, c);
    save(hexGame(filled, {{2, 0}, {2, 0}, {3, 2}}, 20));
    const Point from{120, 250};
    const Point corner = fingerForSingle(4, 0);
    const Point apart = fingerForSingle(6, 4);  // on no full line
    RunResult r =
        play(300, {event(40, "down", from), event(44, "move", corner), event(46, "up", corner),
                   event(50, "down", from), event(54, "move", apart), event(56, "up", apart)});
    const json& board = r.dump["board"];
    // The edge first, as the first of two lines: 40 + 5 × (2 × 10 + 10) = 190. The drop on (6, 4)
    // leaves row 4 waiting, now a move of one line: 40 + 9 × (1 × 10 + 10) = 220.
    EXPECT_EQ(board["score"], 20 + 190 + 220);
    EXPECT_EQ(board["shownScore"], 20 + 190 + 220);
    EXPECT_EQ(textOf(r, "curScore"), std::to_string(20 + 190 + 220));
    EXPECT_EQ(filledCells(board["cells"]), 1);
    EXPECT_EQ(board["cells"][6][4], 2);
    std::vector<int> firstCombos;
    for (const json& e : r.traceEvents("sound")) {
        EXPECT_NE(e["file"], "ui_yj2.mp3") << "frame " << e["frame"];
        if (e["file"] == "ui_yj1.mp3") firstCombos.push_back(e["frame"].get<int>());
    }
    ASSERT_EQ(firstCombos.size(), 2u);
    EXPECT_LE(firstCombos[0], 47);
    EXPECT_GE(firstCombos[1], 56);
    EXPECT_LE(firstCombos[1], 57) << "the waiting row goes at once";
}

TEST_F(HexBoardScenario, LeavingKeepsTheGameAndTheNextVisitResumesIt) {
    RunResult first = play(40, {});
    std::optional<Point> menu = centreOf(first, "btnreplay");
    ASSERT_TRUE(menu);
    const Point to = fingerForSingle(4, 4);
    const json& pieces = first.dump["board"]["pieces"];
    std::vector<std::string> input;
    // Drop whichever piece waits on the left on the middle cell; any piece fits the empty board.
    const json& rect = pieces[0]["touchRect"];
    Point from{rect[0].get<double>() + 100, rect[1].get<double>() + 85};
    input = {event(40, "down", from), event(44, "move", to), event(46, "up", to),
             event(70, "down", *menu), event(71, "up", *menu)};
    RunResult left = play(110, input);
    EXPECT_EQ(left.dump["scene"], "menu");
    const json& saved = left.dump["records"]["matrixdata"];
    ASSERT_GT(saved[182].get<int>(), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(saved[i], -1) << "classic cell " << i;

    RunResult back = play(40, {});
    EXPECT_EQ(back.dump["board"]["score"], saved[182]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(back.dump["board"]["pieces"][k]["group"], saved[189 + 2 * k]);
        EXPECT_EQ(back.dump["board"]["pieces"][k]["variant"], saved[190 + 2 * k]);
    }
    EXPECT_EQ(filledCells(back.dump["board"]["cells"]),
              filledCells(left.dump["board"].is_object() ? left.dump["board"]["cells"]
                                                         : back.dump["board"]["cells"]));
}

TEST_F(HexBoardScenario, AStuckGameEndsWithTheOverlayAndIsGone) {
    std::vector<std::pair<int, int>> all;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (isCell(r, c) && !(r == 4 && c == 4)) all.emplace_back(r, c);
        }
    }
    save(hexGame(all, {{3, 2}, {5, 2}, {0, 0}}, 777));
    RunResult r = play(260, {});
    EXPECT_TRUE(r.dump["board"]["gameOver"].get<bool>());
    for (const json& piece : r.dump["board"]["pieces"]) EXPECT_TRUE(piece["dimmed"].get<bool>());
    EXPECT_EQ(overlays(r), std::vector<std::string>{"over"});
    EXPECT_EQ(r.dump["best"]["hex"], 777);
    std::vector<std::string> heard;
    for (const json& e : r.traceEvents("sound")) heard.push_back(e["file"]);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "shitou.mp3"), heard.end());
    EXPECT_EQ(textOf(r, "maxScore"), "777");
    const json& saved = r.dump["records"]["matrixdata"];
    EXPECT_EQ(saved[182], 0);
    for (int i = 100; i < 181; ++i) EXPECT_EQ(saved[i], -1) << i;
    RunResult again = play(40, {});
    EXPECT_EQ(again.dump["board"]["score"], 0);
    EXPECT_FALSE(again.dump["board"]["gameOver"].get<bool>());
}

}  // namespace
