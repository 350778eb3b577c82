// Reading decimal numbers: the strtod stand-in used where the C++ library has no floating-point
// from_chars reads every text as the library's from_chars does.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/base/DecimalText.h"

namespace {

struct Case {
    const char* text;
    std::errc error;
    int consumed;  // characters read; the whole text is not always the number
    double value;  // when read
};

// What std::from_chars answers for each; checked against the library too where it has one.
const Case kCases[] = {
    {"0", std::errc(), 1, 0.0},
    {"42", std::errc(), 2, 42.0},
    {"-3.25", std::errc(), 5, -3.25},
    {".5", std::errc(), 2, 0.5},
    {"5.", std::errc(), 2, 5.0},
    {"1e3", std::errc(), 3, 1000.0},
    {"2.5E-2", std::errc(), 6, 0.025},
    {"1e", std::errc(), 1, 1.0},  // an exponent without digits is not read
    {"1e+", std::errc(), 1, 1.0},
    {"7x", std::errc(), 1, 7.0},    // stops at the first character that is not part of it
    {"0x10", std::errc(), 1, 0.0},  // no hexadecimal, as strtod would read it
    {"12 ", std::errc(), 2, 12.0},
    {"360.000000", std::errc(), 10, 360.0},
    {"+1", std::errc::invalid_argument, 0, 0},  // no leading '+'
    {" 1", std::errc::invalid_argument, 0, 0},  // nor a leading blank
    {"", std::errc::invalid_argument, 0, 0},
    {".", std::errc::invalid_argument, 0, 0},
    {"-", std::errc::invalid_argument, 0, 0},
    {"e5", std::errc::invalid_argument, 0, 0},
    {"1e400", std::errc::result_out_of_range, 5, 0},
    {"-1e400", std::errc::result_out_of_range, 6, 0},
};

TEST(DecimalTextTest, TheStandInReadsEachTextAsFromCharsDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const std::string text = c.text;
        double value = -99.0;
        auto [end, error] =
            eng::decimalFromCharsByStrtod(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(end - text.data(), c.consumed);
        if (c.error == std::errc())
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(value, -99.0) << "a failed read leaves the value alone";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        double library = -99.0;
        auto [libraryEnd, libraryError] =
            std::from_chars(text.data(), text.data() + text.size(), library);
        EXPECT_EQ(libraryError, c.error) << "the table disagrees with the library";
        EXPECT_EQ(libraryEnd - text.data(), c.consumed);
        EXPECT_EQ(library, value);
#endif
    }
}

TEST(DecimalTextTest, InfinityAndNanWordsAreReadWhole) {
    for (const char* text : {"inf", "-INF", "infinity", "nan"}) {
        SCOPED_TRACE(text);
        double value = 0;
        const std::string s = text;
        auto [end, error] = eng::decimalFromCharsByStrtod(s.data(), s.data() + s.size(), value);
        EXPECT_EQ(error, std::errc());
        EXPECT_EQ(end, s.data() + s.size());
        EXPECT_FALSE(std::isfinite(value));
    }
}

}  // namespace
