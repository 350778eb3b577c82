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
//
// Only the first kMostEntriesRead elements of "data" are read: the social network lets a person
// have at most 5000 friends, so a real answer is never cut, while one of 100,000 entries cannot
// make the game keep (and fetch pictures for) 100,000 people.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "social/FB_USERINFO.h"

inline constexpr size_t kMostEntriesRead = 5000;

struct FacebookScoreEntry {
    int score = 0;
    // The element's "user" with classicScore = score; absent when the element has none.
    std::optional<FB_USERINFO> user;
};

struct FacebookAnswer {
    int code = 0;
    size_t dataCount = 0;                    // 8, 10, 11: elements of "data", all of them
    FB_USERINFO profile;                     // 7
    std::vector<FB_USERINFO> people;         // 8, in the answer's order, the first ones
    std::vector<FacebookScoreEntry> scores;  // 10 and 11, in the answer's order, the first ones
};

// The codes whose answers carry a JSON text to read.
bool isJsonAnswerCode(int code);

// What the answer says; nullopt (with a log line saying why) when it says nothing usable: a code
// without a JSON answer, no text, a text that is not JSON, a top level that is not an object, or
// (8, 10, 11) no "data" array.
std::optional<FacebookAnswer> parseFacebookAnswer(int code, const char* text);
// The same from a text already parsed (root: nullopt when it was not JSON; the reader said why).
std::optional<FacebookAnswer> readFacebookAnswer(int code,
                                                 const std::optional<eng::JsonValue>& root);

// The text parsed once, for the log and for reading, without a log line: nullopt (with why in
// `error`, never quoting the text) when it is no JSON or there is none.
std::optional<eng::JsonValue> parseAnswerText(const char* text, std::string& error);

// "%lld" of a decimal text, 0 when it starts with no number.
int64_t parseFacebookId(const std::string& text);
