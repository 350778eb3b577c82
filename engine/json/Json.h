#pragma once
// The engine's one JSON reader, over nlohmann-json: parse a text into a tree, then walk it by
// member name and array index with typed reads that fall back to a default (or, for the content
// readers, through JsonFields, which names what is wrong). Nothing here throws; a text that does
// not parse gives nullopt and one log line, or its reason for the caller to say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One node of a parsed document. Copies are cheap and keep the document alive.
class JsonValue {
public:
    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isInteger() const;  // a number without fraction or exponent
    bool isBool() const;

    // Objects: the member of that name; nullopt when absent or when this is not an object.
    std::optional<JsonValue> member(const std::string& name) const;
    bool hasMember(const std::string& name) const { return member(name).has_value(); }

    // Typed member reads: the default when the member is absent or of another type. Integers
    // outside the range are clamped; a number with a fraction is cut towards zero.
    std::string getString(const std::string& name, const std::string& defaultValue = "") const;
    int getInt(const std::string& name, int defaultValue = 0) const;
    int64_t getInt64(const std::string& name, int64_t defaultValue = 0) const;
    double getDouble(const std::string& name, double defaultValue = 0.0) const;
    bool getBool(const std::string& name, bool defaultValue = false) const;

    // The same reads of this node itself.
    std::string asString(const std::string& defaultValue = "") const;
    int asInt(int defaultValue = 0) const;
    int64_t asInt64(int64_t defaultValue = 0) const;
    double asDouble(double defaultValue = 0.0) const;
    bool asBool(bool defaultValue = false) const;

    // Arrays and objects: number of elements (members); 0 for anything else.
    size_t size() const;
    // Objects: the names of their members, in the reader's order (sorted); empty for anything
    // else.
    std::vector<std::string> memberNames() const;
    // Arrays: element i; nullopt when out of range or when this is not an array.
    std::optional<JsonValue> at(size_t index) const;

    // Arrays: their elements in order (`for (const JsonValue& e : array)`); nothing for
    // anything else.
    class Iterator {
    public:
        JsonValue operator*() const;
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        friend class JsonValue;
        Iterator(const JsonValue* array, size_t index) : array_(array), index_(index) {}
        const JsonValue* array_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, isArray() ? size() : 0); }

    // Compact text of this node (for logs and tests).
    std::string dump() const;

private:
    friend class JsonDocument;
    friend class JsonFields;
    JsonValue(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const nlohmann::json> root_;
    const nlohmann::json* node_;
};

class JsonDocument {
public:
    // The root of the parsed text; nullopt (and a log line naming source) when it is not JSON.
    // With quoteText false the log line says only where the text went wrong, never what it
    // holds there (for texts that may carry secrets).
    static std::optional<JsonValue> parse(const std::string& text, const std::string& source = "",
                                          bool quoteText = true);
    // The same without the log line: nullopt with `error` saying why, for a reader that says
    // it in its own words (or on a thread of its own).
    static std::optional<JsonValue> parseQuietly(std::string_view text, std::string& error,
                                                 bool quoteText = true);
};

}  // namespace eng
