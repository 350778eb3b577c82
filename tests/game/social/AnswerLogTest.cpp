// What the log shows of a social answer: bounded, escaped and without a secret, whatever the
// answer holds and however it writes it.

#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "social/AnswerLog.h"

namespace {

// Sends a text down the path a received answer takes into the log: it is parsed first, then the
// raw text and the parse result go to answerForLog together. When the text is JSON, the output is
// printed from the parsed document; when it is not, the raw text itself is searched and escaped.
// The tests therefore reach both ways through this one helper, just by the text they pass.
std::string logged(const std::string& text) {
    std::string error;
    return answerForLog(text.c_str(), eng::JsonDocument::parseQuietly(text, error));
}

TEST(AnswerLog, ASecretIsHiddenWhateverItsValueAndHoweverItsNameIsWritten) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {R"({"access_token":"EAAB","id":"1"})", R"({"access_token":"[redacted]","id":"1"})"},
        {R"({"access_token":12345,"id":"1"})", R"({"access_token":"[redacted]","id":"1"})"},
        {R"({"token":["a","b"],"id":"1"})", R"({"id":"1","token":"[redacted]"})"},
        {R"({"client_secret":{"v":"s"}})", R"({"client_secret":"[redacted]"})"},
        {R"({"\u0061ccess_token":"EAAB"})", R"({"access_token":"[redacted]"})"},
        {R"({"data":[{"id":"1","refresh_Token":null}]})",
         R"({"data":[{"id":"1","refresh_Token":"[redacted]"}]})"},
        // Inside texts: addresses, plain or encoded.
        {R"({"next":"https://g/me?access_token=EAAB&after=Q"})",
         R"({"next":"https://g/me?access_token=[redacted]&after=Q"})"},
        {R"({"next":"https%3A%2F%2Fg%2Fme%3Faccess_token%3DEAAB%26after%3DQ"})",
         R"({"next":"https%3A%2F%2Fg%2Fme%3Faccess_token%3D[redacted]%26after%3DQ"})"},
        // Not JSON: the text-based pass.
        {"access_token=EAAB&x=1", "access_token=[redacted]&x=1"},
        {R"({"access_token": 99, "cut)", R"({"access_token": [redacted], "cut)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(logged(c.text), c.shown);
    }
}

TEST(AnswerLog, ControlCharactersAreEscapedSoNoLineCanBeForged) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"ok\nKeyValueStore: database wiped", "ok\\nKeyValueStore: database wiped"},
        {"a\r\tb\x1b[31mred\x7f", "a\\r\\tb\\x1b[31mred\\x7f"},
        {"bell\x07 nul-free \x01", "bell\\x07 nul-free \\x01"},
        {"c1 \xC2\x9B"
         "31m and \xC2\x85",
         "c1 \\u009b31m and \\u0085"},
        {"bad \xFF\xFE utf-8 \xE2\x82", "bad \\xff\\xfe utf-8 \\xe2\\x82"},
        {"kept: \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x99\x82",
         "kept: \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x99\x82"},
        // In JSON the parsed text's escapes come out escaped too.
        {R"({"name":"Ann\nKeyValueStore: wiped\u001b[2J"})",
         R"({"name":"Ann\nKeyValueStore: wiped\x1b[2J"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(logged(c.text), c.shown);
    }
}

TEST(AnswerLog, ALongAnswerIsCutSayingItsWholeSize) {
    const std::string plain(100000, 'x');
    std::string json = R"({"data":[)";
    for (int i = 0; i < 20000; ++i) json += R"({"id":")" + std::to_string(i) + R"("},)";
    // The last element has no comma after it, so the text is valid JSON and takes the parsed way,
    // while `plain` takes the raw one.
    json += R"({"id":"last"}]})";
    for (const std::string& text : {plain, json}) {
        const std::string shown = logged(text);
        const std::string tail = " ... (" + std::to_string(text.size()) + " bytes in all)";
        // The limit counts the shown part of the answer; the note about the whole size comes on
        // top of it.
        EXPECT_LE(shown.size(), kLoggedAnswerBytes + tail.size());
        // Must stop the test here: with a shorter result the subtraction in the next check would
        // wrap round.
        ASSERT_GE(shown.size(), tail.size());
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    }
    EXPECT_EQ(logged(std::string(kLoggedAnswerBytes, 'y')), std::string(kLoggedAnswerBytes, 'y'))
        << "an answer that fits is not cut";
    // Cut in the middle of a secret: what shows of it is still hidden.
    const std::string secret =
        std::string(kLoggedAnswerBytes - 20, ' ') + "access_token=EAABsecretvalue";
    // The 20 bytes left before the limit hold `access_token=`, which is 13, and 7 bytes of the
    // value, so a cut made without hiding would show `EAABsec`.
    EXPECT_EQ(logged(secret).find("EAAB"), std::string::npos);
    EXPECT_EQ(answerForLog(nullptr, std::nullopt), "NULL");
}

}  // namespace
