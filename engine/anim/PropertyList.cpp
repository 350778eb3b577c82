#include "engine/anim/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/Utf8.h"

namespace eng {

const PlistValue* PlistValue::find(std::string_view key) const {
    const PlistValue* found = nullptr;
    for (const auto& [k, v] : entries)
        if (k == key) found = &v;
    return found;
}

double PlistValue::numberFor(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    if (!v || (!v->isNumber() && v->kind != Kind::Bool)) return fallback;
    return v->number;
}

std::string PlistValue::stringFor(std::string_view key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v && v->kind == Kind::String ? v->text : fallback;
}

namespace {

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::optional<PlistValue> document() {
        skipMisc();
        Tag top;
        if (!readTag(top)) return std::nullopt;
        PlistValue value;
        if (top.name == "plist" && !top.closing) {
            if (top.selfClosing) return fail("empty plist");
            skipMisc();
            Tag inner;
            if (!readTag(inner) || !parseValue(inner, value, 0)) return std::nullopt;
            skipMisc();
            Tag end;
            if (!readTag(end)) return std::nullopt;
            if (!end.closing || end.name != "plist") return fail("expected </plist>");
        } else if (!parseValue(top, value, 0)) {
            return std::nullopt;
        }
        skipMisc();
        if (pos_ < s_.size()) return fail("unexpected text after the document");
        return value;
    }

    const std::string& error() const { return error_; }

private:
    // Nesting deeper than this is not a particle file; refuse it rather than exhaust the stack.
    static constexpr int kMaxDepth = 64;

    std::nullopt_t fail(const std::string& what) {
        if (error_.empty()) error_ = "line " + std::to_string(lineAt(pos_)) + ": " + what;
        return std::nullopt;
    }
    bool failed(const std::string& what) {
        fail(what);
        return false;
    }

    int lineAt(size_t p) const {
        int line = 1;
        for (size_t i = 0; i < p && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line;
        return line;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool startsWith(std::string_view what) const { return s_.substr(pos_, what.size()) == what; }

    bool skipPast(std::string_view end) {
        size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) {
            pos_ = s_.size();
            return false;
        }
        pos_ = at + end.size();
        return true;
    }

    // Whitespace, the XML declaration, comments and the document type.
    void skipMisc() {
        for (;;) {
            while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
            if (startsWith("\xEF\xBB\xBF")) {
                pos_ += 3;
            } else if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<!")) {
                skipPast(">");
            } else {
                return;
            }
        }
    }

    bool readTag(Tag& tag) {
        if (pos_ >= s_.size()) return failed("unexpected end of file");
        if (s_[pos_] != '<') return failed("expected a tag");
        ++pos_;
        tag = Tag{};
        if (pos_ < s_.size() && s_[pos_] == '/') {
            tag.closing = true;
            ++pos_;
        }
        size_t start = pos_;
        while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '>' && s_[pos_] != '/') ++pos_;
        tag.name = std::string(s_.substr(start, pos_ - start));
        if (tag.name.empty()) return failed("tag without a name");
        // Attributes (plist version="1.0") carry nothing we use.
        char quote = 0;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                ++pos_;
                return true;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
                tag.selfClosing = true;
                pos_ += 2;
                return true;
            }
            ++pos_;
        }
        return failed("unterminated tag <" + tag.name + ">");
    }

    bool readText(const std::string& element, std::string& out) {
        size_t end = s_.find('<', pos_);
        if (end == std::string_view::npos) return failed("unterminated <" + element + ">");
        if (!unescape(s_.substr(pos_, end - pos_), out)) return false;
        pos_ = end;
        Tag close;
        if (!readTag(close)) return false;
        if (!close.closing || close.name != element)
            return failed("expected </" + element + ">, found <" + close.name + ">");
        return true;
    }

    bool unescape(std::string_view raw, std::string& out) {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) return failed("unterminated character reference");
            std::string_view name = raw.substr(i + 1, semi - i - 1);
            if (name == "amp")
                out += '&';
            else if (name == "lt")
                out += '<';
            else if (name == "gt")
                out += '>';
            else if (name == "quot")
                out += '"';
            else if (name == "apos")
                out += '\'';
            else if (name.size() > 1 && name[0] == '#') {
                bool hex = name[1] == 'x' || name[1] == 'X';
                std::string_view digits = name.substr(hex ? 2 : 1);
                uint32_t code = 0;
                auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code,
                                               hex ? 16 : 10);
                if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty() ||
                    code == 0 || code > 0x10FFFF)
                    return failed("bad character reference &" + std::string(name) + ";");
                appendUtf8(out, code);
            } else {
                return failed("unknown entity &" + std::string(name) + ";");
            }
            i = semi;
        }
        return true;
    }

    bool parseNumber(const std::string& element, const std::string& text, double& out) {
        size_t b = 0, e = text.size();
        while (b < e && isSpace(text[b])) ++b;
        while (e > b && isSpace(text[e - 1])) --e;
        if (b < e && text[b] == '+') ++b;
        auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, out);
        if (b == e || ec != std::errc() || p != text.data() + e || !std::isfinite(out))
            return failed("<" + element + "> holds \"" + text + "\", not a number");
        return true;
    }

    bool parseValue(const Tag& tag, PlistValue& value, int depth) {
        if (tag.closing) return failed("unexpected </" + tag.name + ">");
        if (depth > kMaxDepth) return failed("nesting too deep");
        const std::string& n = tag.name;
        if (n == "true" || n == "false") {
            value.kind = PlistValue::Kind::Bool;
            value.number = n == "true" ? 1 : 0;
            if (tag.selfClosing) return true;
            std::string ignored;
            return readText(n, ignored);
        }
        if (n == "real" || n == "integer") {
            value.kind = n == "real" ? PlistValue::Kind::Real : PlistValue::Kind::Integer;
            std::string text;
            if (!tag.selfClosing && !readText(n, text)) return false;
            return parseNumber(n, text, value.number);
        }
        if (n == "string" || n == "data" || n == "date") {
            value.kind = PlistValue::Kind::String;
            value.text.clear();
            return tag.selfClosing || readText(n, value.text);
        }
        if (n == "dict") return parseDict(tag, value, depth);
        if (n == "array") return parseArray(tag, value, depth);
        return failed("unknown element <" + n + ">");
    }

    bool parseDict(const Tag& tag, PlistValue& value, int depth) {
        value.kind = PlistValue::Kind::Dict;
        if (tag.selfClosing) return true;
        for (;;) {
            skipMisc();
            Tag keyTag;
            if (!readTag(keyTag)) return false;
            if (keyTag.closing && keyTag.name == "dict") return true;
            if (keyTag.name != "key" || keyTag.closing) return failed("expected <key> in <dict>");
            std::string key;
            if (!keyTag.selfClosing && !readText("key", key)) return false;
            skipMisc();
            Tag valueTag;
            if (!readTag(valueTag)) return false;
            PlistValue entry;
            if (!parseValue(valueTag, entry, depth + 1)) {
                if (error_.find(" (key ") == std::string::npos) error_ += " (key " + key + ")";
                return false;
            }
            value.entries.emplace_back(std::move(key), std::move(entry));
        }
    }

    bool parseArray(const Tag& tag, PlistValue& value, int depth) {
        value.kind = PlistValue::Kind::Array;
        if (tag.selfClosing) return true;
        for (;;) {
            skipMisc();
            Tag itemTag;
            if (!readTag(itemTag)) return false;
            if (itemTag.closing && itemTag.name == "array") return true;
            PlistValue item;
            if (!parseValue(itemTag, item, depth + 1)) return false;
            value.items.push_back(std::move(item));
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::optional<PlistValue> parsePropertyList(std::string_view text, std::string* error) {
    Parser parser(text);
    auto value = parser.document();
    if (!value && error) *error = parser.error();
    return value;
}

}  // namespace eng
