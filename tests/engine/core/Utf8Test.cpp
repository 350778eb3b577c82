// UTF-8 encoding of single code points, at each change of length.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

namespace {

// Rows sit on both sides of each step: 0x7F takes one byte and 0x80 two, 0x7FF two and 0x800
// three, 0xFFFF three and 0x10000 four.
TEST(Utf8Test, EachCodePointTakesTheShortestForm) {
    struct Case {
        char32_t code;
        std::string bytes;
    } cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty string shows that the bytes are appended and the earlier text
        // is kept.
        std::string out = "x";
        eng::appendUtf8(out, c.code);
        EXPECT_EQ(out, "x" + c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.code);
    }
}

}  // namespace
