// What the log shows of an answer: every token's value hidden, everything else as it came.

#include <gtest/gtest.h>

#include <string>

#include "social/TokenRedaction.h"

namespace {

// Each text goes through redactTokens and must come back with nothing but the secret's value
// replaced. A quoted value keeps its quotes around the marker, while a number, boolean, array or
// object is replaced whole, so the marker then stands bare and the line is no longer valid JSON.
TEST(TokenRedaction, HidesTheValuesOfTokenParametersAndMembers) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"https://g.example/me?access_token=EAAB12|x_y-z.w&limit=25",
         "https://g.example/me?access_token=[redacted]&limit=25"},
        {"https://g.example/me?limit=25&access_token=EAAB12",
         "https://g.example/me?limit=25&access_token=[redacted]"},
        {R"({"next":"https://g.example/me?access_token=abc\u0026after=Q"})",
         R"({"next":"https://g.example/me?access_token=[redacted]\u0026after=Q"})"},
        {R"({"access_token": "abc\"def", "name": "Ann"})",
         R"({"access_token": "[redacted]", "name": "Ann"})"},
        {R"({"Refresh_Token":"r1","appsecret_proof":"p1","client_secret" : "s1"})",
         R"({"Refresh_Token":"[redacted]","appsecret_proof":"[redacted]","client_secret" : "[redacted]"})"},
        {R"(?a=1&ACCESS_TOKEN=x#frag)", R"(?a=1&ACCESS_TOKEN=[redacted]#frag)"},
        // Not secrets: left alone, the member names too.
        {R"({"id":"10","name":"Token Ring","score":5})",
         R"({"id":"10","name":"Token Ring","score":5})"},
        // Whatever the value's type.
        {R"({"access_token": 12, "a": 1})", R"({"access_token": [redacted], "a": 1})"},
        {R"({"token":["t1","t2"],"b":2})", R"({"token":[redacted],"b":2})"},
        {R"({"secret":{"k":"v","n":{"m":"]"}},"c":3})", R"({"secret":[redacted],"c":3})"},
        {R"({"access_token":true})", R"({"access_token":[redacted]})"},
        // Names written with \u escapes.
        {R"({"\u0061ccess_token":"abc","x":1})", R"({"\u0061ccess_token":"[redacted]","x":1})"},
        {R"({"access\u005Ftoken":7})", R"({"access\u005Ftoken":[redacted]})"},
        // Addresses encoded once or twice, the name too.
        {"next=https%3A%2F%2Fg%2Fme%3Faccess_token%3DEAAB12%26limit%3D25",
         "next=https%3A%2F%2Fg%2Fme%3Faccess_token%3D[redacted]%26limit%3D25"},
        {"u=%3Faccess%5Ftoken%3DEAAB12%26a%3D1", "u=%3Faccess%5Ftoken%3D[redacted]%26a%3D1"},
        {"u=%253Faccess_token%253DEAAB12%2526a%253D1",
         "u=%253Faccess_token%253D[redacted]%2526a%253D1"},
        // JSON inside a JSON string.
        {R"({"state":"{\"access_token\":\"abc\"}"})",
         R"({"state":"{\"access_token\":\"[redacted]\"}"})"},
        {"access_token=", "access_token="},
        {R"({"access_token":"unterminated)", R"({"access_token":"[redacted])"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(redactTokens(c.text), c.logged);
    }
}

// Containing the word is enough: appsecret_proof counts because secret stands in its middle, and
// TOKEN because case is ignored, while tok is only part of the word.
TEST(TokenRedaction, NamesHoldingTokenOrSecretInAnyCaseAreSecrets) {
    for (const char* name :
         {"access_token", "TOKEN", "id_token", "appsecret_proof", "client_secret"})
        EXPECT_TRUE(isSecretName(name)) << name;
    for (const char* name : {"id", "name", "score", "after", "tok"})
        EXPECT_FALSE(isSecretName(name)) << name;
}

}  // namespace
