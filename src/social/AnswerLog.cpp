/*
 * Turns an answer from the network into one bounded line for the log. answerForLog picks the
 * route: a parsed answer is walked by Renderer, which hides secret members and stops at its
 * budget, while other text is cut and then redacted. Both routes pass through escapeForLog, and
 * the final cut comes after it because escaping makes text longer.
 */
#include "social/AnswerLog.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "social/TokenRedaction.h"

namespace {

void appendByteEscape(std::string& out, const char* form, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, form, value);
    out.append(escape);
}

// Bytes of the UTF-8 sequence starting at text[i] (2 to 4), 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // A sequence that the end of the text cuts short counts as none; this also keeps the reads of
    // text[i + k] below in range.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

// Renders a parsed answer into `out` until it holds `budget` bytes.
class Renderer {
public:
    // The budget is a point to stop at, not a hard limit: the piece being written when it is
    // reached is still finished, so `out` can end up longer and answerForLog trims it.
    explicit Renderer(size_t budget) : budget_(budget) {}

    bool full() const { return out.size() >= budget_; }

    // Calls itself for nested values. Each object or array writes its opening bracket before going
    // deeper, so the budget also limits the depth of the recursion. Once full, it returns without
    // closing open objects, so a cut rendition need not be valid JSON.
    void value(const eng::JsonValue& node) {
        if (full()) return;
        if (node.isObject()) {
            out.push_back('{');
            bool first = true;
            for (const std::string& name : node.memberNames()) {
                if (full()) return;
                if (!first) out.push_back(',');
                first = false;
                quoted(name);
                out.push_back(':');
                // Decided by the name before the member is read, so a secret that is a whole
                // object or array is hidden as well.
                if (isSecretName(name)) {
                    out.append("\"").append(kRedacted).append("\"");
                } else if (std::optional<eng::JsonValue> member = node.member(name)) {
                    value(*member);
                }
            }
            out.push_back('}');
        } else if (node.isArray()) {
            out.push_back('[');
            for (size_t i = 0; i < node.size() && !full(); ++i) {
                if (i > 0) out.push_back(',');
                if (std::optional<eng::JsonValue> element = node.at(i)) value(*element);
            }
            out.push_back(']');
        } else if (node.isString()) {
            // Redacted before quoted() shortens it, so the redaction sees the whole text and not a
            // token's first half.
            quoted(redactTokens(node.asString()));
        } else {
            // Numbers, booleans and null.
            out.append(node.dump());
        }
    }

    std::string out;

private:
    void quoted(std::string_view text) {
        out.push_back('"');
        // A long text is cut before it is escaped: the budget bounds the work too.
        const std::string_view shown = text.substr(0, budget_);
        // The cut may split a UTF-8 character; escapeForLog then writes its leftover bytes as \x
        // escapes.
        for (char c : shown) {
            if (c == '"' || c == '\\') out.push_back('\\');
            out.push_back(c);
        }
        out.push_back('"');
    }

    size_t budget_;
};

}  // namespace

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out.append("\\n");
        } else if (c == '\r') {
            out.append("\\r");
        } else if (c == '\t') {
            out.append("\\t");
            // Controls and bytes that start no UTF-8 sequence are both escaped as bytes.
            // NOLINTNEXTLINE(bugprone-branch-clone)
        } else if (c < 0x20 || c == 0x7f) {
            appendByteEscape(out, "\\x%02x", c);
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (size_t length = utf8Length(text, i); length == 0) {
            appendByteEscape(out, "\\x%02x", c);
        } else {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xC2 && second < 0xA0) {
                // U+0080 to U+009F, the C1 controls: some terminals obey them.
                appendByteEscape(out, "\\u%04x", second);
            } else {
                out.append(text.substr(i, length));
            }
            i += length;
            continue;
        }
        // Only the branches that used up a single byte get here; a whole sequence has already
        // moved i by its length.
        ++i;
    }
    return out;
}

std::string answerForLog(const char* text, const std::optional<eng::JsonValue>& parsed) {
    if (text == nullptr) return "NULL";
    const size_t total = std::strlen(text);
    std::string shown;
    bool cut = false;
    if (parsed) {
        Renderer renderer(kLoggedAnswerBytes);
        renderer.value(*parsed);
        // A full renderer may have left members out, even if the escaped text then fits the limit.
        cut = renderer.full();
        shown = escapeForLog(renderer.out);
    } else {
        cut = total > kLoggedAnswerBytes;
        shown =
            escapeForLog(redactTokens(std::string_view(text, cut ? kLoggedAnswerBytes : total)));
    }
    if (shown.size() > kLoggedAnswerBytes) {
        cut = true;
        size_t end = kLoggedAnswerBytes;
        // Not in the middle of a character.
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown.resize(end);
    }
    // The mark comes on top of kLoggedAnswerBytes, and the size it gives is that of the text
    // received, not of the rendition.
    if (cut) shown += " ... (" + std::to_string(total) + " bytes in all)";
    return shown;
}
