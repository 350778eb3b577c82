/*
 * Turns the text of a social answer into plain records without touching any game state.
 * parseFacebookAnswer parses and reads in one go; a caller that also needs the tree for the log
 * calls parseAnswerText and hands the result to readFacebookAnswer. Both routes share the same
 * checks, so they accept the same answers.
 */
#include "social/FacebookAnswer.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/json/Json.h"

namespace {

FB_USERINFO personOf(const eng::JsonValue& node) {
    FB_USERINFO person;
    person.id = parseFacebookId(node.getString("id", "0"));
    person.name = node.getString("name", "");
    return person;
}

}  // namespace

bool isJsonAnswerCode(int code) {
    return code == 7 || code == 8 || code == 10 || code == 11;
}

// Reading stops at the first character that is no digit, so a picture's file name works too:
// "123.jpg" gives 123.
int64_t parseFacebookId(const std::string& text) {
    // strtoll reads what "%lld" reads, and clamps where sscanf's result would be undefined.
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

std::optional<eng::JsonValue> parseAnswerText(const char* text, std::string& error) {
    // `error` is left as it was when there is no text, so callers must tell that case apart
    // themselves.
    if (text == nullptr) return std::nullopt;
    return eng::JsonDocument::parseQuietly(text, error, /*quoteText=*/false);
}

std::optional<FacebookAnswer> parseFacebookAnswer(int code, const char* text) {
    if (!isJsonAnswerCode(code)) return std::nullopt;
    if (text == nullptr) {
        eng::log("FacebookMgr::ProcessJsonResponse %d: no answer text; nothing changes", code);
        return std::nullopt;
    }
    const std::string source = "social answer " + std::to_string(code);
    return readFacebookAnswer(code, eng::JsonDocument::parse(text, source, /*quoteText=*/false));
}

std::optional<FacebookAnswer> readFacebookAnswer(int code,
                                                 const std::optional<eng::JsonValue>& root) {
    if (!isJsonAnswerCode(code)) return std::nullopt;
    if (!root) return std::nullopt;  // the reader has said why
    if (!root->isObject()) {
        eng::log(
            "FacebookMgr::ProcessJsonResponse %d: the answer is not a JSON object; nothing "
            "changes",
            code);
        return std::nullopt;
    }

    FacebookAnswer answer;
    answer.code = code;
    if (code == 7) {
        answer.profile = personOf(*root);
        return answer;
    }

    std::optional<eng::JsonValue> data = root->member("data");
    if (!data || !data->isArray()) {
        eng::log(
            "FacebookMgr::ProcessJsonResponse %d: the answer has no \"data\" array; nothing "
            "changes",
            code);
        return std::nullopt;
    }
    // Taken before the limit applies, so the caller can see that entries were dropped: 6000
    // elements give a dataCount of 6000 but at most 5000 people.
    answer.dataCount = data->size();
    for (size_t i = 0; i < data->size() && i < kMostEntriesRead; ++i) {
        std::optional<eng::JsonValue> element = data->at(i);
        if (!element) continue;
        if (code == 8) {
            answer.people.push_back(personOf(*element));
            continue;
        }
        FacebookScoreEntry entry;
        entry.score = element->getInt("score", 0);
        std::optional<eng::JsonValue> user = element->member("user");
        // An entry without a usable "user" is still kept, since its score alone matters for the
        // player's own answer.
        if (user && user->isObject()) {
            entry.user = personOf(*user);
            // Copied into the person so that merging the scores needs only the FB_USERINFO.
            entry.user->classicScore = entry.score;
        }
        answer.scores.push_back(std::move(entry));
    }
    return answer;
}
