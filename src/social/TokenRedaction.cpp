#include "social/TokenRedaction.h"

#include <cctype>

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int hexValue(char c) {
    return std::isdigit(static_cast<unsigned char>(c))
               ? c - '0'
               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The character written at text[i], and in `length` how many bytes it takes there: a plain
// byte, a percent-encoded one (%5F; %255F when the address was encoded twice, and so on), or a
// JSON \u escape. A \u escape past ASCII reads as a byte that is no name character.
char decodedAt(std::string_view text, size_t i, size_t& length) {
    const size_t n = text.size();
    if (text[i] == '%') {
        size_t p = i + 1;
        while (p + 3 < n && text[p] == '2' && text[p + 1] == '5' && isHex(text[p + 2]) &&
               isHex(text[p + 3]))
            p += 2;
        if (p + 1 < n && isHex(text[p]) && isHex(text[p + 1])) {
            length = p + 2 - i;
            return static_cast<char>(hexValue(text[p]) * 16 + hexValue(text[p + 1]));
        }
    } else if (text[i] == '\\' && i + 5 < n && text[i + 1] == 'u' && isHex(text[i + 2]) &&
               isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5])) {
        length = 6;
        const int value =
            ((hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])) * 16 + hexValue(text[i + 4])) *
                16 +
            hexValue(text[i + 5]);
        return value < 0x80 ? static_cast<char>(value) : '\x01';
    }
    length = 1;
    return text[i];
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

size_t skipSpaces(std::string_view text, size_t i) {
    while (i < text.size() && isJsonSpace(text[i])) ++i;
    return i;
}

// Past the string whose opening quote is at `open` (the closing quote's place, or the end).
size_t stringEnd(std::string_view text, size_t open) {
    size_t i = open + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    return i < text.size() ? i : text.size();
}

// Past the array or object that opens at `open`, strings inside skipped.
size_t bracketsEnd(std::string_view text, size_t open) {
    int depth = 0;
    size_t i = open;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = stringEnd(text, i) + 1;
            continue;
        }
        if (c == '[' || c == '{') ++depth;
        if ((c == ']' || c == '}') && --depth == 0) return i + 1;
        ++i;
    }
    return text.size();
}

size_t scalarEnd(std::string_view text, size_t i) {
    while (i < text.size()) {
        const char c = text[i];
        if (c == ',' || c == '}' || c == ']' || c == '&' || c == '"' || c == '\\' ||
            static_cast<unsigned char>(c) <= ' ')
            break;
        ++i;
    }
    return i;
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
    const size_t n = text.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        size_t length = 1;
        if (!isNameChar(decodedAt(text, i, length))) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        std::string name;
        size_t end = i;
        while (end < n) {
            const char c = decodedAt(text, end, length);
            if (!isNameChar(c)) break;
            name.push_back(c);
            end += length;
        }
        out.append(text.substr(i, end - i));
        i = end;
        if (!isSecretName(name) || i >= n) continue;

        if (decodedAt(text, i, length) == '=') {
            // An address parameter: NAME=VALUE.
            out.append(text.substr(i, length));
            size_t valueEnd = i + length;
            while (valueEnd < n) {
                size_t step = 1;
                if (endsAddressValue(decodedAt(text, valueEnd, step))) break;
                valueEnd += step;
            }
            if (valueEnd > i + length) out.append(kRedacted);
            i = valueEnd;
            continue;
        }
        // A JSON member: "NAME" : VALUE, or \"NAME\" : \"VALUE\" in JSON written in a string.
        const bool escapedQuotes = text[i] == '\\' && i + 1 < n && text[i + 1] == '"';
        if (text[i] != '"' && !escapedQuotes) continue;
        size_t colon = skipSpaces(text, i + (escapedQuotes ? 2 : 1));
        if (colon >= n || text[colon] != ':') continue;
        const size_t value = skipSpaces(text, colon + 1);
        if (value >= n) continue;
        size_t valueEnd;      // set by each kind of value below
        size_t kept = value;  // the value's opening quote stays
        if (escapedQuotes && text.substr(value, 2) == "\\\"") {
            kept = value + 2;
            valueEnd = text.find("\\\"", kept);
            if (valueEnd == std::string_view::npos) valueEnd = n;
        } else if (text[value] == '"') {
            kept = value + 1;
            valueEnd = stringEnd(text, value);
        } else if (text[value] == '[' || text[value] == '{') {
            valueEnd = bracketsEnd(text, value);
        } else {
            valueEnd = scalarEnd(text, value);
        }
        if (valueEnd <= value) continue;
        out.append(text.substr(i, kept - i));
        out.append(kRedacted);
        i = valueEnd;  // a closing quote follows as is
    }
    return out;
}
