/*
 * Turns short scripts of timed input, one event to a line, into event lists and checks the events
 * or the error that come back, then checks how a queue gives those events out frame by frame. A
 * good script yields its events sorted by frame, each keeping its line number, while a malformed
 * one yields an error that starts with file and line. The queue cases start from a parsed script
 * and ask with rising frame numbers. Since take removes what it returns, the order of the calls
 * within a case matters.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "shell/InputScript.h"

namespace shell {
namespace {

TEST(InputScript, EveryEventKind) {
    InputScript s = parseInputScript(
        "# a comment\n"
        "\n"
        "0 down 360 300\n"
        "1 move 361.5 -20.25\n"
        "2 up 362 299\n"
        "3 cancel 0 1280\n"
        "  4   key   6  \n"
        "5 background\r\n"
        "6 foreground\n"
        "7 quit\n",
        "in.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    // Values that a kind does not carry are expected to be 0, so one left over from the line
    // before would show: background follows key 6 and must have key 0.
    struct Expected {
        int frame;
        InputKind kind;
        float x, y;
        int key;
        int line;
    };
    const Expected expected[] = {
        {0, InputKind::Down, 360, 300, 0, 3},   {1, InputKind::Move, 361.5f, -20.25f, 0, 4},
        {2, InputKind::Up, 362, 299, 0, 5},     {3, InputKind::Cancel, 0, 1280, 0, 6},
        {4, InputKind::Key, 0, 0, 6, 7},        {5, InputKind::Background, 0, 0, 0, 8},
        {6, InputKind::Foreground, 0, 0, 0, 9}, {7, InputKind::Quit, 0, 0, 0, 10},
    };
    // Stops the test on a difference, because the loop below indexes expected by the number of
    // parsed events.
    ASSERT_EQ(s.events.size(), std::size(expected));
    for (size_t i = 0; i < s.events.size(); ++i) {
        const InputEvent& e = s.events[i];
        SCOPED_TRACE(inputKindName(expected[i].kind));
        EXPECT_EQ(e.frame, expected[i].frame);
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_FLOAT_EQ(e.x, expected[i].x);
        EXPECT_FLOAT_EQ(e.y, expected[i].y);
        EXPECT_EQ(e.key, expected[i].key);
        EXPECT_EQ(e.line, expected[i].line);
    }
}

TEST(InputScript, ResizeTakesAWindowSizeInWholePixels) {
    // The lines stand out of frame order on purpose: frame 3 is written second and must come out
    // as events[0]. Its 1 and 8192 are the smallest and largest sides accepted.
    InputScript s = parseInputScript("9 resize 800 700\n3 resize 1 8192\n", "in.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].frame, 3);
    EXPECT_EQ(s.events[0].kind, InputKind::Resize);
    EXPECT_EQ(s.events[0].width, 1);
    EXPECT_EQ(s.events[0].height, 8192);
    EXPECT_EQ(s.events[1].width, 800);
    EXPECT_EQ(s.events[1].height, 700);
    EXPECT_STREQ(inputKindName(InputKind::Resize), "resize");

    // Each line is paired with text its error must contain. 0 and 8193 lie one step outside the
    // accepted range on either side.
    const char* bad[][2] = {
        {"3 resize 800\n", "WIDTH HEIGHT"},     {"3 resize 800 700 1\n", "WIDTH HEIGHT"},
        {"3 resize 0 700\n", "0 700"},          {"3 resize 800 8193\n", "800 8193"},
        {"3 resize 800.5 700\n", "800.5"},      {"3 resize -800 700\n", "-800"},
        {"3 resize 800x700\n", "WIDTH HEIGHT"},
    };
    for (const auto& [text, mentions] : bad) {
        InputScript b = parseInputScript(text, "f");
        EXPECT_FALSE(b.ok()) << "accepted: " << text;
        // rfind with position 0 can match only at the very start, so this asks that the error
        // begin with the file and line.
        EXPECT_EQ(b.error.rfind("f:1:", 0), 0u) << b.error;
        EXPECT_NE(b.error.find(mentions), std::string::npos) << b.error;
    }
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* prefix;  // file:line
        const char* mentions;
    };
    const Case cases[] = {
        {"down 1 2\n", "f:1:", "down"},
        {"0 down 1 2\n-1 up 1 2\n", "f:2:", "-1"},
        {"0 down 1 2\n\n# c\n3 jump 1 2\n", "f:4:", "jump"},
        {"3\n", "f:1:", "missing event"},
        {"3 down 1\n", "f:1:", "X Y"},
        {"3 down 1 2 3\n", "f:1:", "X Y"},
        {"3 down one 2\n", "f:1:", "one"},
        {"3 move 1 nan\n", "f:1:", "nan"},
        {"3 move 1e9 2\n", "f:1:", "1e9"},
        {"3 key\n", "f:1:", "key code"},
        {"3 key back\n", "f:1:", "back"},
        {"3 key -6\n", "f:1:", "-6"},
        {"3 quit now\n", "f:1:", "no arguments"},
        {"3 background 1\n", "f:1:", "no arguments"},
        {"1.5 up 1 2\n", "f:1:", "1.5"},
        {"99999999999 up 1 2\n", "f:1:", "99999999999"},
    };
    for (const Case& c : cases) {
        InputScript s = parseInputScript(c.text, "f");
        EXPECT_FALSE(s.ok()) << "accepted: " << c.text;
        // Holds also where good lines come first: "0 down 1 2" before the bad "-1 up 1 2" must not
        // leave its event behind.
        EXPECT_TRUE(s.events.empty());
        EXPECT_EQ(s.error.rfind(c.prefix, 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.mentions), std::string::npos) << s.error;
    }
}

// A line may be as long as the cap, comment and all; one byte more and the reading stops there,
// whatever follows (a stream that never ends is read no further).
TEST(InputScript, ALineOneByteOverTheCapStopsTheReadingThere) {
    // The # is one byte and the dashes fill the rest, so the line is exactly at the cap; its line
    // end is not counted.
    const std::string longest = "#" + std::string(kMaxInputLineBytes - 1, '-');
    ASSERT_EQ(longest.size(), kMaxInputLineBytes);
    InputScript fits = parseInputScript("0 down 1 1\n" + longest + "\n", "f");
    ASSERT_TRUE(fits.ok()) << fits.error;
    EXPECT_EQ(fits.events.size(), 1u);

    std::istringstream over("0 down 1 1\n" + longest + "-" + std::string(100000, 'x'));
    InputScript stopped = readInputScript(over, "f");
    EXPECT_EQ(stopped.error.rfind("f:2: the line is longer than 1024 bytes", 0), 0u)
        << stopped.error;
    EXPECT_TRUE(stopped.events.empty());
    // Had the reading run into the end of the stream, tellg would give -1, which becomes a huge
    // size_t and fails the check below as well.
    const auto readSoFar = static_cast<size_t>(over.tellg());
    // 11 is the length of "0 down 1 1" with its line end; then come the capped line and the single
    // byte that proves it too long.
    EXPECT_LE(readSoFar, 11 + kMaxInputLineBytes + 1) << "read past the line that was too long";
}

TEST(InputScript, EventsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
    InputScript s = parseInputScript("5 up 1 1\n2 down 1 1\n5 down 2 2\n2 move 3 3\n", "f");
    ASSERT_TRUE(s.ok()) << s.error;
    std::vector<int> lines;
    for (const auto& e : s.events) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 1, 3}));
}

TEST(InputScript, QueueHandsOutEachFramesEventsOnce) {
    InputScript s = parseInputScript("0 down 1 1\n0 move 2 2\n3 up 2 2\n9 quit\n", "f");
    ASSERT_TRUE(s.ok()) << s.error;
    InputQueue queue(s.events);
    EXPECT_EQ(queue.take(0).size(), 2u);
    EXPECT_TRUE(queue.take(0).empty());
    EXPECT_TRUE(queue.take(1).empty());
    auto third = queue.take(3);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].kind, InputKind::Up);
    // Only the quit of frame 9 is left; asking for frames 0, 1 and 3 must not release it early.
    EXPECT_EQ(queue.remaining(), 1u);
    // A frame that was never asked for still delivers its events late rather than losing them.
    EXPECT_EQ(queue.take(20).size(), 1u);
    EXPECT_EQ(queue.remaining(), 0u);
}

TEST(InputScript, EventsFedDuringTheRunTakeTheirPlaceByFrame) {
    InputScript s = parseInputScript("2 down 1 1\n8 up 1 1\n", "f");
    ASSERT_TRUE(s.ok()) << s.error;
    InputQueue queue(s.events);
    // Takes the down of frame 2, so that only the up of frame 8 is still queued when more events
    // are added.
    ASSERT_EQ(queue.take(3).size(), 1u);
    // Fed at frame 3: one for frame 5 goes before the queued frame 8, one for frame 8 after it,
    // and one for frame 1, already run, comes with the next frame.
    queue.add(parseInputScript("8 move 3 3\n5 move 2 2\n1 key 6\n", "live").events);
    std::vector<InputKind> next;
    for (const auto& e : queue.take(4)) next.push_back(e.kind);
    // The key alone: the move of frame 5 is not due yet, though it was added in the same call.
    EXPECT_EQ(next, std::vector<InputKind>{InputKind::Key});
    auto fifth = queue.take(5);
    ASSERT_EQ(fifth.size(), 1u);
    // The x tells the moves apart: 2 belongs to the one for frame 5, 3 to the one for frame 8.
    EXPECT_EQ(fifth[0].x, 2.0f);
    std::vector<InputKind> eighth;
    for (const auto& e : queue.take(8)) eighth.push_back(e.kind);
    EXPECT_EQ(eighth, (std::vector<InputKind>{InputKind::Up, InputKind::Move}));
}

}  // namespace
}  // namespace shell
