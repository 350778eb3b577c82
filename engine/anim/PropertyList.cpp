/*
 * Reads an XML property list into a tree of PlistValue. pugixml builds the node tree, and Reader
 * then checks its depth, finds the single top value and converts it recursively, refusing anything
 * a property list may not hold. The first problem found is kept as the error text with its line
 * number, and the failure travels up through false or nullopt returns. Line numbers and open tags
 * are worked out from offsets into the original text, so that text must stay alive and unchanged
 * while the Reader works.
 */
#include "engine/anim/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <utility>

#include "engine/base/DecimalText.h"
#include "engine/base/Utf8.h"

namespace eng {

// The whole list is scanned, so when a key is repeated the last entry wins. Values other than
// dictionaries have no entries and give null. The pointer refers into `entries` and does not
// outlive a change to it.
const PlistValue* PlistValue::find(std::string_view key) const {
    const PlistValue* found = nullptr;
    for (const auto& [k, v] : entries)
        if (k == key) found = &v;
    return found;
}

// A Bool answers as 1 or 0, which lets a flag be written as <true/> or as a number. A number held
// in a <string> is not converted and gives the fallback.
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

// Nesting deeper than this is not a particle file; refuse it rather than exhaust the stack.
constexpr int kMaxDepth = 64;

// Entity references are decoded here, not by pugixml, which passes unknown ones through as
// text; a whitespace-only text is kept when it is all an element holds (<string> </string>).
// A fragment keeps text after the top element, so that trailing text can be refused.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_escapes) |
                                   pugi::parse_ws_pcdata_single | pugi::parse_fragment;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isText(const pugi::xml_node& n) {
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// CDATA never counts as blank, even when it holds only spaces, so it is refused wherever only
// elements are allowed.
bool isBlankText(const pugi::xml_node& n) {
    if (n.type() != pugi::node_pcdata) return false;
    for (const char* c = n.value(); *c; ++c)
        if (!isSpace(*c)) return false;
    return true;
}

// Serves one document: error_ is never reset, and s_ is a view that the caller must keep valid.
// Methods that return bool record the reason in error_ before they return false.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    std::optional<PlistValue> document() {
        pugi::xml_document doc;
        // load_buffer parses a copy, so s_ stays intact for the scans that build error messages.
        // Fixing the encoding to UTF-8 avoids a conversion, which keeps pugixml's offsets usable
        // as positions in s_.
        pugi::xml_parse_result result =
            doc.load_buffer(s_.data(), s_.size(), kParseOptions, pugi::encoding_utf8);
        // A broken document still leaves the tree read up to the fault: a file nested past
        // the limit is told as that, whether it is also unfinished or not.
        if (!checkDepth(doc)) return std::nullopt;
        if (!result) {
            describeXmlError(doc, result);
            return std::nullopt;
        }

        // In fragment mode pugixml accepts several top elements and loose text, so the rule of one
        // top element is enforced here. `top` also tells whether stray text came before or after
        // it.
        pugi::xml_node top;
        for (pugi::xml_node n : doc.children()) {
            if (n.type() == pugi::node_element) {
                if (top)
                    return fail(n, "unexpected <" + std::string(n.name()) + "> after the document");
                top = n;
            } else if (isText(n) && !isBlankText(n)) {
                return fail(
                    n, top ? "unexpected text after the document" : "text before the document");
            }
        }
        // An empty or blank file, or one with only comments, parses without a fault and ends up
        // here; the error names the last line.
        if (!top) return failAt(static_cast<ptrdiff_t>(s_.size()), "unexpected end of file");

        PlistValue value;
        // The <plist> wrapper is optional. Either way the value inside starts at depth 0, so the
        // wrapper does not use up a nesting level.
        if (std::strcmp(top.name(), "plist") == 0) {
            pugi::xml_node inner;
            for (pugi::xml_node n : top.children()) {
                if (n.type() == pugi::node_element) {
                    if (inner) return fail(n, "more than one value in <plist>");
                    inner = n;
                } else if (isText(n) && !isBlankText(n)) {
                    return fail(n, "text in <plist>");
                }
            }
            if (!inner) return fail(top, "empty plist");
            if (!parseValue(inner, value, 0)) return std::nullopt;
        } else if (!parseValue(top, value, 0)) {
            return std::nullopt;
        }
        return value;
    }

    const std::string& error() const { return error_; }

private:
    // Only the first error is kept, since it is closest to the cause and callers further up may
    // report again. The nullopt result lets document return the call directly.
    std::nullopt_t failAt(ptrdiff_t offset, const std::string& what) {
        if (error_.empty()) error_ = "line " + std::to_string(lineAt(offset)) + ": " + what;
        return std::nullopt;
    }
    std::nullopt_t fail(const pugi::xml_node& n, const std::string& what) {
        return failAt(n.offset_debug(), what);
    }
    bool failed(const pugi::xml_node& n, const std::string& what) {
        fail(n, what);
        return false;
    }

    int lineAt(ptrdiff_t offset) const {
        int line = 1;
        size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), s_.size());
        for (size_t i = 0; i < end; ++i)
            if (s_[i] == '\n') ++line;
        return line;
    }

    // Element nesting of the whole tree, walked without recursion. A <plist> around the top
    // value and the document itself are the two levels above the value's own.
    bool checkDepth(const pugi::xml_document& doc) {
        // Top-level nodes have depth 1. Inside a <plist> the value is at tree depth 2 and value
        // depth 0, so tree depth 66 is value depth 64, the deepest allowed.
        pugi::xml_node n = doc.first_child();
        int depth = 1;
        while (n) {
            if (n.type() == pugi::node_element && depth > kMaxDepth + 2) {
                failed(n, "nesting too deep");
                return false;
            }
            if (n.first_child()) {
                n = n.first_child();
                ++depth;
                continue;
            }
            // Climbs until some ancestor has a next sibling. Reaching the document means every
            // node has been visited.
            while (n && !n.next_sibling()) {
                n = n.parent();
                --depth;
                if (n == doc) return true;
            }
            if (n) n = n.next_sibling();
        }
        return true;
    }

    // pugixml names the fault and where; a close tag that does not match is told with the
    // element it should have closed, as a person fixing the file needs it.
    void describeXmlError(const pugi::xml_document& doc, const pugi::xml_parse_result& result) {
        ptrdiff_t at = result.offset;
        // Only a mismatched or missing close tag gets the detailed message; pugixml reports both
        // with this one status, and closeTagAt tells them apart.
        if (result.status != pugi::status_end_element_mismatch) {
            failAt(at, std::string("malformed XML (") + result.description() + ")");
            return;
        }
        std::string found = closeTagAt(at);
        std::string open = innermostOpenElement(doc, at);
        // No close tag at the fault means that the text ran out. A close tag with nothing open is
        // surplus, and any other one closes the wrong element.
        if (found.empty()) {
            failAt(at, open.empty() ? "unexpected end of file" : "unterminated <" + open + ">");
        } else if (open.empty()) {
            failAt(at, "unexpected </" + found + ">");
        } else if (open == "dict") {
            failAt(at, "expected <key> or </dict> in <dict>, found </" + found + ">");
        } else {
            failAt(at, "expected </" + open + ">, found </" + found + ">");
        }
    }

    // The name of the close tag that starts at (or just after) `at`, empty when there is none.
    std::string closeTagAt(ptrdiff_t at) const {
        // pugixml points at the name of the wrong close tag, two characters after its "<", so a
        // "</" is accepted from two characters before `at` to one after. One further back belongs
        // to an earlier tag that was closed properly.
        size_t p = static_cast<size_t>(std::max<ptrdiff_t>(at, 0));
        size_t lt = s_.rfind("</", p + 1);
        if (lt == std::string_view::npos || lt + 2 > s_.size() || p - std::min(p, lt) > 2)
            return {};
        size_t b = lt + 2, e = b;
        while (e < s_.size() && !isSpace(s_[e]) && s_[e] != '>') ++e;
        return std::string(s_.substr(b, e - b));
    }

    // The element still open where the parse stopped. Everything after the start of the last
    // element read is text, comments or close tags (no other element starts there), so the
    // close tags between it and the fault say how many of its ancestors were already closed.
    std::string innermostOpenElement(const pugi::xml_document& doc, ptrdiff_t at) const {
        // Following the last element child at each level leads to the element that started last in
        // the text.
        pugi::xml_node last;
        for (pugi::xml_node n = doc; n;) {
            pugi::xml_node child;
            for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
                if (c.type() == pugi::node_element) {
                    child = c;
                    break;
                }
            if (child) last = child;
            n = child;
        }
        if (!last) return {};
        // The offset is that of the element's name, so the next '>' is taken as the end of its
        // start tag.
        size_t p = static_cast<size_t>(last.offset_debug());
        size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(at, 0)), s_.size());
        int closed = 0;
        // The last element's own start tag: closed already when it ends in "/>".
        size_t gt = s_.find('>', p);
        if (gt != std::string_view::npos && gt < end && gt > 0 && s_[gt - 1] == '/') ++closed;
        // Take <dict><key>a</key></array>: the last element is <key>, its close tag makes `closed`
        // 1, and one step up from <key> gives <dict>, the element reported as open.
        for (p = gt == std::string_view::npos ? end : gt + 1; p < end; ++p) {
            if (s_[p] != '<') continue;
            std::string_view rest = s_.substr(p);
            // Leaves p on the last character of the end mark, and the loop's ++p then steps past
            // it. Skipping the whole section keeps a "</" inside a comment or CDATA from being
            // counted; without an end mark the scan stops.
            auto skipTo = [&](std::string_view stop) {
                size_t q = s_.find(stop, p);
                p = q == std::string_view::npos ? end : q + stop.size() - 1;
            };
            if (rest.substr(0, 4) == "<!--") {
                skipTo("-->");
            } else if (rest.substr(0, 9) == "<![CDATA[") {
                skipTo("]]>");
            } else if (rest.substr(0, 2) == "<?") {
                skipTo("?>");
            } else if (rest.substr(0, 2) == "</" && p + 2 < end) {
                // The test p + 2 < end leaves out the faulty close tag itself, whose name begins
                // at `end`.
                ++closed;
            }
        }
        pugi::xml_node open = last;
        for (; closed > 0 && open; --closed) open = open.parent();
        // Climbing past the outermost element reaches the document node, which means nothing was
        // open.
        if (!open || open.type() != pugi::node_element) return {};
        return open.name();
    }

    // The text of a leaf element (string, real, key, ...), its entity references decoded.
    bool textOf(const pugi::xml_node& element, std::string& out) {
        // Text and CDATA pieces are joined in order. CDATA is taken literally, so "&amp;" inside
        // it stays as five characters, while in plain text it becomes "&". A child element is
        // refused, because the elements read this way hold only text.
        out.clear();
        for (pugi::xml_node c : element.children()) {
            if (c.type() == pugi::node_pcdata) {
                if (!unescape(c, out)) return false;
            } else if (c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                return failed(
                    c, "expected </" + std::string(element.name()) + ">, found <" + c.name() + ">");
            }
        }
        return true;
    }

    // Appends the text to `out` and decodes the five XML entities and numeric references. On
    // failure `out` may already hold part of the text, so callers must not use it.
    bool unescape(const pugi::xml_node& textNode, std::string& out) {
        std::string_view raw = textNode.value();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos)
                return failed(textNode, "unterminated character reference");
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
                // For "&#x41;" the name is "#x41", the digits "41" are read in base 16, and code
                // 65 is appended as "A". Without the x the digits are decimal.
                bool hex = name[1] == 'x' || name[1] == 'X';
                std::string_view digits = name.substr(hex ? 2 : 1);
                uint32_t code = 0;
                auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code,
                                               hex ? 16 : 10);
                // All digits must be consumed, so "&#12z;" fails, as does a number too large for
                // 32 bits. Zero and anything above Unicode's last code point are refused as well.
                if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty() ||
                    code == 0 || code > 0x10FFFF)
                    return failed(textNode, "bad character reference &" + std::string(name) + ";");
                appendUtf8(out, code);
            } else {
                return failed(textNode, "unknown entity &" + std::string(name) + ";");
            }
            // Continues after the semicolon, so decoded text is not decoded again: "&amp;lt;"
            // gives "&lt;", not "<".
            i = semi;
        }
        return true;
    }

    // Surrounding whitespace and a leading plus sign are passed over, so " +1.5 " reads as 1.5.
    // The conversion has to end exactly at the last character, which refuses "12px"; blank text
    // and infinite or NaN results are refused too.
    bool parseNumber(const pugi::xml_node& element, const std::string& text, double& out) {
        size_t b = 0, e = text.size();
        while (b < e && isSpace(text[b])) ++b;
        while (e > b && isSpace(text[e - 1])) --e;
        if (b < e && text[b] == '+') ++b;
        auto [p, ec] = decimalFromChars(text.data() + b, text.data() + e, out);
        if (b == e || ec != std::errc() || p != text.data() + e || !std::isfinite(out))
            return failed(element, "<" + std::string(element.name()) + "> holds \"" + text +
                                       "\", not a number");
        return true;
    }

    // Fills `value` according to the element's name and calls itself through parseDict and
    // parseArray. `depth` is 0 for the top value and grows by one per container.
    bool parseValue(const pugi::xml_node& element, PlistValue& value, int depth) {
        // Still needed after checkDepth: without a <plist> the top value is at tree depth 1, so
        // tree depth 66 passes there but is value depth 65 here.
        if (depth > kMaxDepth) return failed(element, "nesting too deep");
        std::string_view n = element.name();
        if (n == "true" || n == "false") {
            value.kind = PlistValue::Kind::Bool;
            value.number = n == "true" ? 1 : 0;
            // Text inside <true> or <false> is discarded; the call is made so that a child element
            // is still refused.
            std::string ignored;
            return textOf(element, ignored);
        }
        if (n == "real" || n == "integer") {
            value.kind = n == "real" ? PlistValue::Kind::Real : PlistValue::Kind::Integer;
            std::string text;
            return textOf(element, text) && parseNumber(element, text, value.number);
        }
        // Data and dates are kept as their raw text, and nothing is decoded from them.
        if (n == "string" || n == "data" || n == "date") {
            value.kind = PlistValue::Kind::String;
            return textOf(element, value.text);
        }
        if (n == "dict") return parseDict(element, value, depth);
        if (n == "array") return parseArray(element, value, depth);
        return failed(element, "unknown element <" + std::string(n) + ">");
    }

    // The next element child from `n` on, or null; text other than whitespace is refused.
    bool nextElement(pugi::xml_node n, const char* container, pugi::xml_node& out) {
        for (; n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element) {
                out = n;
                return true;
            }
            if (isText(n) && !isBlankText(n))
                return failed(n,
                              std::string("text where an element belongs in <") + container + ">");
        }
        out = pugi::xml_node();
        return true;
    }

    // Walks the children in pairs of key and value. A null keyNode ends the loop, so an empty
    // <dict> is valid. Repeated keys are all stored in file order, which is what lets the last one
    // win in find.
    bool parseDict(const pugi::xml_node& element, PlistValue& value, int depth) {
        value.kind = PlistValue::Kind::Dict;
        pugi::xml_node keyNode;
        if (!nextElement(element.first_child(), "dict", keyNode)) return false;
        while (keyNode) {
            if (std::strcmp(keyNode.name(), "key") != 0)
                return failed(keyNode, "expected <key> in <dict>, found <" +
                                           std::string(keyNode.name()) + ">");
            std::string key;
            if (!textOf(keyNode, key)) return false;
            // Two keys in a row make the second one the value, and parseValue then refuses it as
            // an unknown element.
            pugi::xml_node valueNode;
            if (!nextElement(keyNode.next_sibling(), "dict", valueNode)) return false;
            if (!valueNode) return failed(keyNode, "<key>" + key + "</key> without a value");
            PlistValue entry;
            if (!parseValue(valueNode, entry, depth + 1)) {
                // The innermost dictionary adds its key first, and the outer ones see the mark and
                // leave the text alone. A bad number under "b" inside "a" is reported with (key
                // b).
                if (error_.find(" (key ") == std::string::npos) error_ += " (key " + key + ")";
                return false;
            }
            value.entries.push_back(PlistEntry{std::move(key), std::move(entry)});
            if (!nextElement(valueNode.next_sibling(), "dict", keyNode)) return false;
        }
        return true;
    }

    // Items keep their file order, and an empty <array> is valid. Errors pass through without an
    // index, so an enclosing dictionary's key is what locates them.
    bool parseArray(const pugi::xml_node& element, PlistValue& value, int depth) {
        value.kind = PlistValue::Kind::Array;
        pugi::xml_node itemNode;
        if (!nextElement(element.first_child(), "array", itemNode)) return false;
        while (itemNode) {
            PlistValue item;
            if (!parseValue(itemNode, item, depth + 1)) return false;
            value.items.push_back(std::move(item));
            if (!nextElement(itemNode.next_sibling(), "array", itemNode)) return false;
        }
        return true;
    }

    std::string_view s_;
    std::string error_;
};

}  // namespace

// `error` may be null, and it is left untouched on success. The returned tree owns its strings, so
// `text` need not outlive the call.
std::optional<PlistValue> parsePropertyList(std::string_view text, std::string* error) {
    Reader reader(text);
    auto value = reader.document();
    if (!value && error) *error = reader.error();
    return value;
}

}  // namespace eng
