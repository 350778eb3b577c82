#pragma once
// What the log shows of a social answer: never the whole of a large one, never a raw control
// character, never a secret. The plug-in hands over whatever the network sent; written raw, two
// answers of 100 MB fill a log with 200 MB, and a newline or an escape sequence in one forges
// lines or drives the terminal showing the log.
//
// A JSON answer is shown from its parsed tree: every member whose name holds "token" or
// "secret" (however the name was escaped in the text) shows "[redacted]" whatever its value is,
// and each text value goes through the text-based redaction too (addresses with tokens). Any
// other answer goes through the text-based redaction (TokenRedaction.h). Either way, control
// characters are escaped (\n, \r, \t, \x1b; C1 controls as \u0085; bytes that are not UTF-8 as
// \xff) and the result is cut at kLoggedAnswerBytes, saying the answer's whole size.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

// Enough for a profile, a score or a page of friends to be read whole in the log.
inline constexpr size_t kLoggedAnswerBytes = 2000;

// `text` null: "NULL". `parsed`: the text's tree when it is JSON.
std::string answerForLog(const char* text, const std::optional<eng::JsonValue>& parsed);

// The text with its control characters and non-UTF-8 bytes escaped.
std::string escapeForLog(std::string_view text);
