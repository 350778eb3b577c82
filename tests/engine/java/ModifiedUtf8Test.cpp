/*
 * Checks text conversion in both directions between native UTF-8 and Java. Going to Java, the
 * result is modified UTF-8, where a zero takes two bytes and a character beyond U+FFFF is written
 * as two surrogates; coming back, UTF-16 becomes plain UTF-8. Both replace malformed input with
 * U+FFFD, the bytes EF BF BD.
 */
#include <gtest/gtest.h>

#include "engine/java/ModifiedUtf8.h"

using eng::toModifiedUtf8;
using eng::utf8FromUtf16;

TEST(ModifiedUtf8, NativeTextBecomesWhatNewStringUtfAccepts) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Every byte that cannot be used gets its own replacement: the cut-off E5 BC gives two, F4 90
    // 80 80 gives four.
    const Case cases[] = {
        {"ascii", "I got 0 score", "I got 0 score"},
        {"two and three bytes", "Zürich 张", "Zürich 张"},
        {"zero byte in two bytes", "a\0b"s,
         "a\xC0\x80"
         "b"},
        {"emoji as two surrogates", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {"last code point", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"stray continuation", "a\x80z", "a\xEF\xBF\xBDz"},
        {"invalid lead bytes", "\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"truncated at end", "ok\xE5\xBC", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"truncated before ascii", "\xE5z", "\xEF\xBF\xBDz"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong zero", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = toModifiedUtf8(c.in);
        EXPECT_EQ(out, c.out);
        // NewStringUTF stops at the first zero byte, so one in the output would cut the text
        // short.
        EXPECT_EQ(out.find('\0'), std::string::npos);
    }
}

TEST(ModifiedUtf8, JavaTextComesBackAsPlainUtf8) {
    struct Case {
        const char* name;
        std::u16string in;
        std::string out;
    };
    // A lone surrogate is replaced by itself; the unit after it is kept.
    const Case cases[] = {
        {"plain", u"Zoë 张", "Zoë 张"},
        {"surrogate pair", u"\U0001F600!", "\xF0\x9F\x98\x80!"},
        {"lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"lone low surrogate at end", std::u16string{u'a', char16_t(0xDE00)}, "a\xEF\xBF\xBD"},
        {"zero unit", std::u16string{u'a', u'\0'}, std::string("a\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is passed along, so a zero unit is text and not the end.
        EXPECT_EQ(utf8FromUtf16(c.in.data(), c.in.size()), c.out);
    }
}
