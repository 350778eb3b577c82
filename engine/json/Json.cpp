#include "engine/json/Json.h"

#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Converts a number node to Int by clamping to its range and cutting fractions: for int,
// 3000000000 gives 2147483647 and -2.9 gives -2. Answers nullopt for NaN and for nodes that are
// not numbers, which the callers turn into their default.
template <class Int>
std::optional<Int> toInteger(const nlohmann::json& node) {
    if (node.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. They are compared as uint64_t,
        // since a value above the int64_t maximum would turn negative if read as signed.
        if (node.is_number_unsigned()) {
            auto value = node.get<uint64_t>();
            constexpr auto top = static_cast<uint64_t>(std::numeric_limits<Int>::max());
            return value > top ? std::numeric_limits<Int>::max() : static_cast<Int>(value);
        }
        auto value = node.get<int64_t>();
        if (value > static_cast<int64_t>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        if (value < static_cast<int64_t>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        return static_cast<Int>(value);
    }
    if (node.is_number_float()) {
        double value = node.get<double>();
        // NaN fails both comparisons below and would reach the cast, which is undefined for it.
        if (std::isnan(value)) return std::nullopt;
        // Compare in double: the limits of int64 are not exact doubles, so clamp first.
        if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        // Both limits are excluded by now, so the cast is defined; it drops the fraction.
        return static_cast<Int>(value);
    }
    return std::nullopt;
}

// The member read as its own value is read, or the default when there is no such member.
template <class T, class Default>
T memberAs(const JsonValue& object, const std::string& name, T (JsonValue::*as)(Default) const,
           std::type_identity_t<Default> defaultValue) {
    // The optional holds its own share of the tree, so the member stays valid during the read. T
    // is returned by value, so a string result does not refer to the node or to the default.
    std::optional<JsonValue> value = object.member(name);
    return value ? ((*value).*as)(defaultValue) : T(defaultValue);
}

}  // namespace

bool JsonValue::isNull() const {
    return node_->is_null();
}
bool JsonValue::isObject() const {
    return node_->is_object();
}
bool JsonValue::isArray() const {
    return node_->is_array();
}
bool JsonValue::isString() const {
    return node_->is_string();
}
bool JsonValue::isNumber() const {
    return node_->is_number();
}
bool JsonValue::isInteger() const {
    return node_->is_number_integer();
}
bool JsonValue::isBool() const {
    return node_->is_boolean();
}

std::optional<JsonValue> JsonValue::member(const std::string& name) const {
    if (!node_->is_object()) return std::nullopt;
    auto found = node_->find(name);
    if (found == node_->end()) return std::nullopt;
    // The new value shares root_, so a member outlives the JsonValue it was taken from.
    return JsonValue(root_, &*found);
}

// An absent member and one of another type both give the default; a caller that must tell them
// apart has to use member() or JsonFields. A null member counts as another type.
std::string JsonValue::getString(const std::string& name, const std::string& defaultValue) const {
    return memberAs(*this, name, &JsonValue::asString, defaultValue);
}
int JsonValue::getInt(const std::string& name, int defaultValue) const {
    return memberAs(*this, name, &JsonValue::asInt, defaultValue);
}
int64_t JsonValue::getInt64(const std::string& name, int64_t defaultValue) const {
    return memberAs(*this, name, &JsonValue::asInt64, defaultValue);
}
double JsonValue::getDouble(const std::string& name, double defaultValue) const {
    return memberAs(*this, name, &JsonValue::asDouble, defaultValue);
}
bool JsonValue::getBool(const std::string& name, bool defaultValue) const {
    return memberAs(*this, name, &JsonValue::asBool, defaultValue);
}

std::string JsonValue::asString(const std::string& defaultValue) const {
    return node_->is_string() ? node_->get_ref<const std::string&>() : defaultValue;
}

int JsonValue::asInt(int defaultValue) const {
    return toInteger<int>(*node_).value_or(defaultValue);
}

int64_t JsonValue::asInt64(int64_t defaultValue) const {
    return toInteger<int64_t>(*node_).value_or(defaultValue);
}

// Integer nodes are accepted too; above 2^53 they may be rounded, so large ids belong in asInt64.
double JsonValue::asDouble(double defaultValue) const {
    return node_->is_number() ? node_->get<double>() : defaultValue;
}

bool JsonValue::asBool(bool defaultValue) const {
    return node_->is_boolean() ? node_->get<bool>() : defaultValue;
}

std::vector<std::string> JsonValue::memberNames() const {
    std::vector<std::string> names;
    if (!node_->is_object()) return names;
    names.reserve(node_->size());
    for (auto it = node_->begin(); it != node_->end(); ++it) names.push_back(it.key());
    return names;
}

// The library counts a string, number or boolean as size 1, hence the test that makes them 0 here.
size_t JsonValue::size() const {
    return node_->is_array() || node_->is_object() ? node_->size() : 0;
}

std::optional<JsonValue> JsonValue::at(size_t index) const {
    // Indexing a const tree is undefined outside the array, so the range is tested first.
    if (!node_->is_array() || index >= node_->size()) return std::nullopt;
    return JsonValue(root_, &(*node_)[index]);
}

std::string JsonValue::dump() const {
    // Invalid UTF-8 cannot come from the parser, but replace rather than throw regardless.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Does no bounds check: begin() and end() are equal for an empty array or a non-array, so a range
// loop never gets here for those. The iterator points at the JsonValue it came from, which must
// outlive the loop; the element returned holds the root itself and may be kept.
JsonValue JsonValue::Iterator::operator*() const {
    return JsonValue(array_->root_, &(*array_->node_)[index_]);
}

// On success error is left as it was, so the result, not the text, tells whether parsing worked.
std::optional<JsonValue> JsonDocument::parseQuietly(std::string_view text, std::string& error,
                                                    bool quoteText) {
    try {
        auto root = std::make_shared<const nlohmann::json>(
            nlohmann::json::parse(text.data(), text.data() + text.size()));
        // Taken before root is moved into the result, which leaves root empty.
        const nlohmann::json* node = root.get();
        return JsonValue(std::move(root), node);
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's message quotes what it last read, which may be a piece of a secret.
        error = quoteText ? std::string(e.what())
                          : "not JSON at byte " + std::to_string(e.byte) + " of " +
                                std::to_string(text.size());
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "not JSON";
    }
    return std::nullopt;
}

std::optional<JsonValue> JsonDocument::parse(const std::string& text, const std::string& source,
                                             bool quoteText) {
    std::string error;
    // Both entry points share this parse, so quoteText has the same effect on the logged reason as
    // on the returned one.
    auto root = parseQuietly(text, error, quoteText);
    if (!root)
        log("Json: cannot parse %s: %s", source.empty() ? "text" : source.c_str(), error.c_str());
    return root;
}

}  // namespace eng
