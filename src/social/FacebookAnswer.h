#pragma once
// Reading the plug-in's JSON answers: the player's profile (7), the friends list (8), the
// friends' scores (10) and the player's own score (11). Pure: it reads the text and answers what
// it found, and the manager applies it. Members not listed here are ignored.
//
//   7       {"id": "<decimal>", "name": "..."}
//   8       {"data": [{"id": "<decimal>", "name": "..."}, ...]}
//   10, 11  {"data": [{"score": <integer>, "user": {"id": "<decimal>", "name": "..."}}, ...]}
//
// A missing "id" reads as 0, a missing "name" as empty, a missing "score" as 0.

#include <optional>
#include <vector>

#include "social/FB_USERINFO.h"

struct FacebookScoreEntry {
    int score = 0;
    // The element's "user" with classicScore = score; absent when the element has none.
    std::optional<FB_USERINFO> user;
};

struct FacebookAnswer {
    int code = 0;
    FB_USERINFO profile;                     // 7
    std::vector<FB_USERINFO> people;         // 8, in the answer's order
    std::vector<FacebookScoreEntry> scores;  // 10 and 11, in the answer's order
};

// The codes whose answers carry a JSON text to read.
bool isJsonAnswerCode(int code);

// What the answer says; nullopt (with a log line saying why) when it says nothing usable: a code
// without a JSON answer, no text, a text that is not JSON, a top level that is not an object, or
// (8, 10, 11) no "data" array.
std::optional<FacebookAnswer> parseFacebookAnswer(int code, const char* text);

// "%lld" of a decimal text, 0 when it starts with no number.
int64_t parseFacebookId(const std::string& text);
