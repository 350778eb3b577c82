/*
 * Parses a signature from left to right with one position: parameters up to the closing bracket,
 * then a result type that must end the text. readType moves the position only when it recognises a
 * type, and a type it rejects fails the whole parse.
 */
#include "engine/java/JavaSignature.h"

#include <string_view>

namespace eng {

namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one type at text[pos], moving pos past it.
std::optional<JavaType> readType(std::string_view text, size_t& pos, bool asResult) {
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
        case 'Z':
            ++pos;
            return JavaType::Boolean;
        case 'I':
            ++pos;
            return JavaType::Int;
        case 'V':
            // Void is a result only, so "(V)V" is refused.
            if (!asResult) return std::nullopt;
            ++pos;
            return JavaType::Void;
        case 'L':
            if (asResult) return std::nullopt;  // no call gives back a string
            // substr stops at the end of the text, so a name cut short compares unequal and reads
            // nothing out of range.
            if (text.substr(pos, kString.size()) != kString) return std::nullopt;
            pos += kString.size();
            return JavaType::String;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<JavaSignature> parseJavaSignature(const std::string& text) {
    std::string_view view(text);
    if (view.empty() || view[0] != '(') return std::nullopt;
    JavaSignature signature;
    size_t pos = 1;
    while (pos < view.size() && view[pos] != ')') {
        auto type = readType(view, pos, false);
        if (!type) return std::nullopt;
        signature.parameters.push_back(*type);
    }
    // The loop also ends when the text runs out, as for "(I".
    if (pos >= view.size()) return std::nullopt;
    ++pos;  // ')'
    auto result = readType(view, pos, true);
    // Nothing may follow the result: in "(I)VZ" the position stops at 4 while the size is 5.
    if (!result || pos != view.size()) return std::nullopt;
    signature.result = *result;
    return signature;
}

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Boolean:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::String:
            return "String";
    }
    return "?";
}

}  // namespace eng
