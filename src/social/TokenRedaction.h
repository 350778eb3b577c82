#pragma once
// Answers of the social network may carry access tokens (paging addresses hold
// "access_token=..."; some answers have "access_token" members). Logs get the text with the
// value of every such parameter or member replaced by "[redacted]".

#include <string>
#include <string_view>

// A parameter or member name that holds a secret: it contains "token" or "secret", in any case
// (access_token, refresh_token, appsecret_proof, client_secret, ...).
bool isSecretName(std::string_view name);

// The text with each secret's value replaced: NAME=VALUE in addresses (VALUE up to the next
// '&', '#', quote, backslash, white space or control character) and "NAME": "VALUE" in JSON.
std::string redactTokens(std::string_view text);

inline constexpr std::string_view kRedacted = "[redacted]";
