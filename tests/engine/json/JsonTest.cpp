/*
 * Exercises parsing JSON text into a tree and reading it with typed getters. A lookup by name or
 * index gives a result that is empty when nothing is there, while the getters take a default, so
 * incomplete data can be read without exceptions. The later tests cover a value that is kept after
 * its document is gone, and texts that fail to parse, which give an empty result and one log line
 * that can be told not to quote the text.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/json/Json.h"
#include "engine/storage/TestSupport.h"

using eng::JsonDocument;
using eng::JsonValue;
using testing_support::LogCapture;

TEST(Json, WalksAnAnswerOfTheSocialNetwork) {
    auto root = JsonDocument::parse(R"({
        "data": [
            {"score": 300, "user": {"id": "10205", "name": "Zoë 张"}},
            {"score": 500},
            {"user": {"name": "no id"}}
        ],
        "paging": {"next": null}
    })");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isObject());
    auto data = root->member("data");
    ASSERT_TRUE(data && data->isArray());
    ASSERT_EQ(data->size(), 3u);

    auto first = data->at(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getInt("score", 0), 300);
    auto user = first->member("user");
    ASSERT_TRUE(user && user->isObject());
    EXPECT_EQ(user->getString("id", "0"), "10205");
    EXPECT_EQ(user->getString("name"), "Zoë 张");

    // The second entry has no user and the third no score or id. A lookup then comes back empty,
    // while a typed read answers its default.
    EXPECT_FALSE(data->at(1)->member("user"));
    EXPECT_EQ(data->at(2)->getInt("score", 0), 0);
    EXPECT_EQ(data->at(2)->member("user")->getString("id", "0"), "0");
    EXPECT_FALSE(data->at(3));
    // A member that is present but null is found, and its value says isNull(). A missing member
    // differs: the lookup itself is empty.
    EXPECT_TRUE(root->member("paging")->member("next")->isNull());
    EXPECT_FALSE(root->member("missing"));
}

TEST(Json, TypedReadsFallBackToTheDefault) {
    auto root = JsonDocument::parse(R"({
        "text": "12", "int": 42, "negative": -5, "fraction": 7.9, "huge": 1e300,
        "big": 9223372036854775807, "toobig": 18446744073709551615, "bool": true,
        "list": [1, 2], "object": {"a": 1}
    })");
    ASSERT_TRUE(root);
    struct Case {
        const char* member;
        int asInt;
        std::string asString;
        bool isNumber;
    };
    // The loop passes -1 and "-" as defaults, so those mark a value that cannot be read as that
    // type. Reading as int drops the fraction, 7.9 giving 7, and holds numbers that are too large
    // at INT_MAX.
    const Case cases[] = {
        {"text", -1, "12", false},  // a number written as text is text, not a number
        {"int", 42, "-", true},       {"negative", -5, "-", true}, {"fraction", 7, "-", true},
        {"huge", INT_MAX, "-", true}, {"big", INT_MAX, "-", true}, {"toobig", INT_MAX, "-", true},
        {"bool", -1, "-", false},     {"list", -1, "-", false},    {"object", -1, "-", false},
        {"absent", -1, "-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(root->getInt(c.member, -1), c.asInt);
        EXPECT_EQ(root->getString(c.member, "-"), c.asString);
        auto value = root->member(c.member);
        // The absent row has no value to ask, so the test for a value has to come first.
        EXPECT_EQ(value && value->isNumber(), c.isNumber);
    }
    // "big" is INT64_MAX itself and comes through exactly. The next two lie above it,
    // 18446744073709551615 being 2^64 - 1, and are held at the same limit.
    EXPECT_EQ(root->getInt64("big", 0), INT64_MAX);
    EXPECT_EQ(root->getInt64("toobig", 0), INT64_MAX);
    EXPECT_EQ(root->getInt64("huge", 0), INT64_MAX);
    EXPECT_TRUE(root->getBool("bool", false));
    EXPECT_EQ(root->member("list")->size(), 2u);
    EXPECT_EQ(root->member("object")->size(), 1u);
    EXPECT_EQ(root->member("int")->size(), 0u);
    // Reads on the wrong kind of node answer the default rather than throwing.
    EXPECT_FALSE(root->member("list")->member("a"));
    EXPECT_FALSE(root->member("object")->at(0));
    EXPECT_EQ(root->member("list")->getInt("x", 3), 3);
}

TEST(Json, ValuesOutliveTheirDocument) {
    // Declared outside the block, so it is still there when root is destroyed at the closing
    // brace.
    std::optional<JsonValue> name;
    {
        auto root = JsonDocument::parse(R"({"user": {"name": "kept"}})");
        ASSERT_TRUE(root);
        name = root->member("user")->member("name");
    }
    ASSERT_TRUE(name);
    EXPECT_EQ(name->asString(), "kept");
}

TEST(Json, TextThatIsNotJsonGivesNothingAndOneLogLine) {
    // Each text breaks the grammar in its own way, among them a comma before the closing bracket,
    // text after a complete value, and a string whose bytes can never occur in UTF-8.
    const char* bad[] = {"",
                         "{",
                         "{\"a\": }",
                         "[1, 2,]",
                         "{\"a\": 1} trailing",
                         "\"\xff\xfe\"",
                         "NaN",
                         "{'single': 1}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A new capture for each text, so the count of 1 belongs to this parse alone.
        LogCapture logs;
        EXPECT_FALSE(JsonDocument::parse(text, "friends answer"));
        EXPECT_EQ(logs.count({"Json", "friends answer"}), 1);
    }
    // Scalars are JSON texts too.
    auto number = JsonDocument::parse("17");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->asInt(), 17);
    EXPECT_FALSE(number->member("a"));
}

TEST(Json, ATextThatMayHoldSecretsIsNotQuotedWhenItFailsToParse) {
    // Cut off in the middle of a paging address: the reader's own message would quote it.
    const std::string cut =
        R"({"data":[],"paging":{"next":"https://g.example/?access_token=EAABsecret)";
    {
        // This capture ends with the block, before the second one begins, so the quoted line is
        // not among those counted below.
        LogCapture logs;
        EXPECT_FALSE(JsonDocument::parse(cut, "answer"));
        EXPECT_EQ(logs.count({"Json: cannot parse answer", "EAABsecret"}), 1)
            << "quoted by default";
    }
    LogCapture logs;
    EXPECT_FALSE(JsonDocument::parse(cut, "answer", /*quoteText=*/false));
    // Stops the test if the count is wrong, because the next check reads the first line.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].find("EAAB"), std::string::npos) << logs.lines()[0];
    EXPECT_EQ(logs.count({"Json: cannot parse answer: not JSON at byte",
                          "of " + std::to_string(cut.size())}),
              1);
}
