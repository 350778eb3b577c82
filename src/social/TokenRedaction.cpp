/*
 * Copies a text in one pass from left to right, replacing the values that follow secret names.
 * Each run of letters, digits and underscores is taken whole as a name and copied; when
 * isSecretName accepts it, the next character decides whether an address value or a JSON string is
 * skipped. Other text passes through unchanged.
 */
#include "social/TokenRedaction.h"

#include <cctype>

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool endsAddressValue(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would end
    // the value early.
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '\\' ||
           static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool isSecretName(std::string_view name) {
    std::string lower;
    lower.reserve(name.size());
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower.find("token") != std::string::npos || lower.find("secret") != std::string::npos;
}

std::string redactTokens(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!isNameChar(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        size_t nameEnd = i;
        while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
        std::string_view name = text.substr(i, nameEnd - i);
        out.append(name);
        i = nameEnd;
        if (!isSecretName(name) || i >= text.size()) continue;

        if (text[i] == '=') {
            // An address parameter: NAME=VALUE.
            size_t valueEnd = i + 1;
            while (valueEnd < text.size() && !endsAddressValue(text[valueEnd])) ++valueEnd;
            out.push_back('=');
            // "token=abc&x=1" becomes "token=[redacted]&x=1"; an empty value gets no marker.
            if (valueEnd > i + 1) out.append(kRedacted);
            i = valueEnd;
            continue;
        }
        if (text[i] != '"') continue;
        // A JSON member: "NAME" : "VALUE".
        size_t colon = i + 1;
        while (colon < text.size() && isJsonSpace(text[colon])) ++colon;
        if (colon >= text.size() || text[colon] != ':') continue;
        size_t quote = colon + 1;
        while (quote < text.size() && isJsonSpace(text[quote])) ++quote;
        if (quote >= text.size() || text[quote] != '"') continue;
        size_t valueEnd = quote + 1;
        while (valueEnd < text.size() && text[valueEnd] != '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // value. This can step one past the end of the text, hence the clamp below.
            valueEnd += text[valueEnd] == '\\' ? 2 : 1;
        }
        out.append(text.substr(i, quote + 1 - i));
        out.append(kRedacted);
        i = valueEnd < text.size() ? valueEnd : text.size();  // the closing quote follows as is
    }
    return out;
}
