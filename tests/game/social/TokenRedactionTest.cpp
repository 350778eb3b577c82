// What the log shows of an answer: every token's value hidden, everything else as it came.

#include <gtest/gtest.h>

#include <string>

#include "social/TokenRedaction.h"

namespace {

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
        {R"({"access_token": 12})", R"({"access_token": 12})"},
        {"access_token=", "access_token="},
        {R"({"access_token":"unterminated)", R"({"access_token":"[redacted])"},
        {"", ""},
    };
    // Text cut off before its closing quote still has the value hidden up to the end, while an
    // empty value and a bare number come back as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(redactTokens(c.text), c.logged);
    }
}

// The word may stand in the middle of a name, as in appsecret_proof, but it must be complete: tok
// alone doesn't count.
TEST(TokenRedaction, NamesHoldingTokenOrSecretInAnyCaseAreSecrets) {
    for (const char* name :
         {"access_token", "TOKEN", "id_token", "appsecret_proof", "client_secret"})
        EXPECT_TRUE(isSecretName(name)) << name;
    for (const char* name : {"id", "name", "score", "after", "tok"})
        EXPECT_FALSE(isSecretName(name)) << name;
}

}  // namespace
