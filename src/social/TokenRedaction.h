#pragma once
// Answers of the social network may carry access tokens (paging addresses hold
// "access_token=..."; some answers have "access_token" members). Logs get the text with the
// value of every such parameter or member replaced by "[redacted]". This is the text-based
// pass, for answers that are not JSON and for the texts inside a JSON answer (AnswerLog.h walks
// a parsed answer's members itself).

#include <string>
#include <string_view>

// A parameter or member name that holds a secret: it contains "token" or "secret", in any case
// (access_token, refresh_token, appsecret_proof, client_secret, ...).
bool isSecretName(std::string_view name);

// The text with each secret's value replaced. A name counts however its characters are written:
// plainly, percent-encoded (once or again: access%5Ftoken, %253D) or as JSON \u escapes. Its value:
// NAME=VALUE in addresses, the '=' perhaps encoded (VALUE up to the next '&' or '#', encoded or
// not, a quote, backslash, white space or control character), and "NAME": VALUE in JSON, VALUE
// being a string, a number, a literal, or a whole array or object (also in JSON written inside a
// JSON string, \"NAME\": \"VALUE\").
std::string redactTokens(std::string_view text);

inline constexpr std::string_view kRedacted = "[redacted]";
