/*
 * Checks typed reads of an object's members, where each read writes into a variable of the caller
 * and the first failure is kept as an error text. These tests put a small JSON text through
 * parsed(), wrap the value in a JsonFields and preset the outputs, so that an output left alone
 * can be told from one that was written. The last two tests go below that layer: one iterates over
 * arrays, the other parses without logging and gets the reason for a failure in a string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/json/JsonFields.h"
#include "engine/storage/TestSupport.h"

using eng::JsonDocument;
using eng::JsonFields;
using eng::JsonValue;
using testing_support::LogCapture;

namespace {

// A stream prints up to six significant digits and switches to an exponent by itself, so 2.5 gives
// "2.5" and -1e30 gives "-1e+30", the forms the tables expect.
std::string text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A text that does not parse is recorded as a failure without ending the test. The caller then
// gets a JSON null to go on with, so an empty result is not dereferenced.
JsonValue parsed(const char* text) {
    auto root = JsonDocument::parse(text, "test");
    EXPECT_TRUE(root) << text;
    return root ? *root : *JsonDocument::parse("null");
}

}  // namespace

TEST(JsonFields, EachReadTakesWhatFitsAndNamesTheMemberThatDoesNot) {
    // One member "v" read each way: what lands in the output, or the error that names it.
    struct Case {
        const char* value;
        std::function<std::string(JsonFields&)> read;  // the value read, as text
        const char* expected;                          // that text, or the error
    };
    auto asFloat = [](JsonFields& f) {
        float out = -1;
        f.number("v", out);
        return text(out);
    };
    auto asInt = [](JsonFields& f) {
        int out = -1;
        f.integer("v", out);
        return std::to_string(out);
    };
    auto asBool = [](JsonFields& f) {
        bool out = false;
        f.boolean("v", out);
        return std::string(out ? "true" : "false");
    };
    auto asString = [](JsonFields& f) {
        std::string out = "default";
        f.string("v", out);
        return out;
    };
    auto asPair = [](JsonFields& f) {
        float x = -1, y = -1;
        f.pair("v", x, y);
        return text(x) + "," + text(y);
    };
    // The integer rows sit at the edge of a 32-bit int: -2147483648 fits, 2147483648 is one too
    // many. A fraction of zero is accepted, so 3.0 reads as 3 while 2.5 is refused. For floats
    // 1e31 is refused although the type could hold it, so the accepted range is narrower than that
    // of float.
    const Case cases[] = {
        {"2.5", asFloat, "2.5"},
        {"-1e30", asFloat, "-1e+30"},
        {"1e31", asFloat, "\"v\" should be a number"},
        {"\"2\"", asFloat, "\"v\" should be a number"},
        {"7", asInt, "7"},
        {"3.0", asInt, "3"},
        {"-2147483648", asInt, "-2147483648"},
        {"2147483648", asInt, "\"v\" should be an integer"},
        {"2.5", asInt, "\"v\" should be an integer"},
        {"1e300", asInt, "\"v\" should be an integer"},
        {"true", asInt, "\"v\" should be an integer"},
        {"true", asBool, "true"},
        {"1", asBool, "\"v\" should be true or false"},
        {"\"text\"", asString, "text"},
        {"null", asString, "\"v\" should be a string"},
        {"[3, -4.5]", asPair, "3,-4.5"},
        {"[3]", asPair, "\"v\" should be two numbers [x, y]"},
        {"[3, 4, 5]", asPair, "\"v\" should be two numbers [x, y]"},
        {"[3, \"4\"]", asPair, "\"v\" should be two numbers [x, y]"},
        {"[3, 1e40]", asPair, "\"v\" should be two numbers [x, y]"},
        {"{\"x\": 1, \"y\": 2}", asPair, "\"v\" should be two numbers [x, y]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        JsonValue object = parsed(("{\"v\": " + std::string(c.value) + "}").c_str());
        JsonFields f(object);
        // The read comes before ok() is asked, because it is the read that sets the error. If a
        // row expects an error and the read goes through, the value's text is compared instead and
        // the row fails.
        std::string read = c.read(f);
        EXPECT_EQ(f.ok() ? read : f.error(), c.expected);
    }
}

TEST(JsonFields, AbsentMembersKeepTheirDefaultUnlessRequiredAndTheFirstErrorStays) {
    JsonFields f(parsed(R"({"name": 5, "z": "top"})"));
    float x = 12;
    int tag = -1;
    std::string image = "none.png";
    f.number("x", x);
    f.integer("tag", tag);
    f.string("image", image);
    EXPECT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(x, 12);
    EXPECT_EQ(tag, -1);
    EXPECT_EQ(image, "none.png");
    // Reading "x" above with a default did not add it to the object.
    EXPECT_FALSE(f.has("x"));
    EXPECT_TRUE(f.has("name"));

    std::string name = "kept", type;
    int z = 3;
    // Three failures in a row: a required member that is absent, then two of the wrong type. Only
    // the first is kept, so the order of these calls decides which message the checks below find.
    f.string("type", type, /*required=*/true);
    f.string("name", name);
    f.integer("z", z);
    EXPECT_EQ(f.error(), "missing \"type\" (a string)");
    EXPECT_EQ(name, "kept") << "a member of the wrong type leaves the value alone";
    EXPECT_EQ(z, 3);
    f.fail("later");
    EXPECT_EQ(f.error(), "missing \"type\" (a string)");

    // Not an object: no members, so only the required ones fail.
    JsonFields array(parsed("[1, 2]"));
    // An index is not a member name, even when the array has an element there.
    EXPECT_FALSE(array.has("0"));
    array.integer("tag", tag);
    EXPECT_TRUE(array.ok());
    array.integer("tag", tag, /*required=*/true);
    EXPECT_EQ(array.error(), "missing \"tag\" (an integer)");
}

TEST(JsonFields, ColoursAreThreeOrFourIntegersOfBytes) {
    struct Case {
        const char* value;
        bool allowAlpha;
        bool good;
        uint8_t expected[4];
    };
    // Each colour starts as four 9s, so a 9 in the expected bytes means "not written". Three
    // numbers leave the fourth byte alone rather than making it opaque, and a refused value leaves
    // all four alone, even [1, 2], whose numbers are fine by themselves.
    const Case cases[] = {
        {"[255, 0, 16]", false, true, {255, 0, 16, 9}},
        {"[1, 2, 3, 128]", true, true, {1, 2, 3, 128}},
        {"[1, 2, 3, 128]", false, false, {9, 9, 9, 9}},
        {"[1, 2]", true, false, {9, 9, 9, 9}},
        {"[256, 0, 0]", false, false, {9, 9, 9, 9}},
        {"[-1, 0, 0]", false, false, {9, 9, 9, 9}},
        {"[0.5, 0, 0]", false, false, {9, 9, 9, 9}},
        {"\"#ffffff\"", true, false, {9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        JsonFields f(parsed(("{\"color\": " + std::string(c.value) + "}").c_str()));
        uint8_t color[4] = {9, 9, 9, 9};
        EXPECT_EQ(f.color("color", color, c.allowAlpha), c.good);
        EXPECT_EQ(f.ok(), c.good);
        if (!c.good) {
            EXPECT_NE(f.error().find("\"color\" should be"), std::string::npos) << f.error();
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(color[i], c.expected[i]) << i;
    }
    // An absent colour returns false but is no error. The return value therefore tells whether a
    // colour was read, and ok() whether something was wrong.
    JsonFields absent(parsed("{}"));
    uint8_t color[4] = {9, 9, 9, 9};
    EXPECT_FALSE(absent.color("color", color, true));
    EXPECT_TRUE(absent.ok());
}

TEST(Json, ArraysWalkTheirElementsInOrderAndNothingElseDoes) {
    JsonValue root = parsed(R"({"list": [3, "a", {"b": 1}], "object": {"x": 1, "y": 2},
                                "empty": [], "number": 4})");
    std::vector<std::string> seen;
    // Held in a variable for the length of the loop: before C++23, a range-for straight over a
    // dereferenced temporary does not keep that temporary alive.
    JsonValue list = *root.member("list");
    for (const JsonValue& e : list) seen.push_back(e.dump());
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "\"a\"", "{\"b\":1}"}));
    for (const char* name : {"object", "empty", "number"}) {
        JsonValue other = *root.member(name);
        int count = 0;
        // Both branches add to the count, so 0 proves that the body never ran, not even for a null
        // element.
        for (const JsonValue& e : other) count += e.isNull() ? 1 : 2;
        EXPECT_EQ(count, 0) << name;
    }
}

TEST(Json, AQuietParseSaysWhyAndLogsNothing) {
    const std::string cut = R"({"token": "EAABsecret)";
    LogCapture logs;
    std::string error;
    EXPECT_FALSE(JsonDocument::parseQuietly(cut, error));
    EXPECT_NE(error.find("EAABsecret"), std::string::npos) << error;
    EXPECT_FALSE(JsonDocument::parseQuietly(cut, error, /*quoteText=*/false));
    EXPECT_EQ(error.find("EAAB"), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(error.rfind("not JSON at byte ", 0), 0u) << error;
    EXPECT_NE(error.find(" of " + std::to_string(cut.size())), std::string::npos) << error;
    EXPECT_TRUE(logs.lines().empty());
    // The view ends after 10 characters, exactly {"a": [1]}. The parse has to respect that length,
    // since reading on would meet " and more" and fail.
    auto good = JsonDocument::parseQuietly(std::string_view(R"({"a": [1]} and more)", 10), error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->dump(), "{\"a\":[1]}");
}
