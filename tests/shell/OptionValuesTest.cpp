// The values the desktop's options and the page's parameters share, read by one set of rules.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/InputScript.h"
#include "shell/OptionValues.h"

namespace {

// 4294967295 is the largest 32-bit value, and one more must be refused, not wrapped round to 0. An
// empty optional in the table means refused, so one comparison checks both the refusal and the
// value. "-0" is refused for its sign, although its value would fit.
TEST(OptionValues, SeedsAreDigitsOnlyWithinThirtyTwoBits) {
    const struct {
        const char* text;
        std::optional<unsigned> seed;
    } cases[] = {
        {"0", 0u},          {"7", 7u},  {"4294967295", 4294967295u},
        {"4294967296", {}}, {"-1", {}}, {"-0", {}},
        {"+7", {}},         {" 7", {}}, {"7 ", {}},
        {"7x", {}},         {"", {}},   {"0x10", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shell::readSeed(c.text), c.seed);
    }
}

TEST(OptionValues, FrameSizesLanguagesAndBoards) {
    // Built from the constant so that the cases follow it if it changes. Putting a 1 behind its
    // digits gives ten times the limit plus one, which is too wide.
    const std::string most = std::to_string(shell::kMaxFrameSide);
    const struct {
        std::string text;
        int width;  // 0: refused
        int height;
    } sizes[] = {
        {"540x960", 540, 960}, {"1080X1920", 1080, 1920},
        {"1x1", 1, 1},         {most + "x" + most, shell::kMaxFrameSide, shell::kMaxFrameSide},
        {most + "1x10", 0, 0}, {"0x10", 0, 0},
        {"10x", 0, 0},         {"x10", 0, 0},
        {"-5x10", 0, 0},       {"10*10", 0, 0},
        {"10x10x", 0, 0},      {"", 0, 0},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.text);
        std::optional<shell::FrameSizeValue> size = shell::readFrameSize(c.text);
        // Width 0 can mark a refusal because no accepted size has it: "0x10" is itself refused.
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
    // An empty optional equals neither true nor false, so a refused language cannot pass for
    // English here.
    EXPECT_EQ(shell::readChinese("zh"), true);
    EXPECT_EQ(shell::readChinese("en"), false);
    for (const char* refused : {"", "ZH", "zh-CN", "fr"})
        EXPECT_EQ(shell::readChinese(refused), std::nullopt);
    // Index 0 is a real answer, so callers must test for a value and not for zero.
    EXPECT_EQ(shell::readBoardName("classic"), 0);
    EXPECT_EQ(shell::readBoardName("gem"), 1);
    EXPECT_EQ(shell::readBoardName("hex"), 2);
    for (const char* refused : {"", "Classic", "hexagon", "1"})
        EXPECT_EQ(shell::readBoardName(refused), std::nullopt);
    EXPECT_EQ(shell::readCount("12"), 12);
    EXPECT_EQ(shell::readCount("99999999999"), std::nullopt);
}

}  // namespace
