/*
 * Reads named members of one JSON object into the caller's variables, writing a variable only once
 * its member has passed every check. Each typed read asks find for the node, tests it, and reports
 * a mismatch through wrongType; both it and a missing required member end in fail, which keeps the
 * first message. A reader can therefore make all its calls in a row and look at ok() once at the
 * end.
 */
#include "engine/json/JsonFields.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// The range is tested as a double, before narrowing: 1e39 does not fit a float and is refused
// here.
bool isFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return d >= -1e30 && d <= 1e30;
}

// Goes by value, not by spelling: 3.0 passes and 3.5 does not. The range test comes first because
// casting a huge double to long long is undefined.
bool isInt(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return d >= -2147483648.0 && d <= 2147483647.0 &&
           d == static_cast<double>(static_cast<long long>(d));
}

}  // namespace

// A member holding null counts as present, here as in find, so a typed read of it reports a wrong
// type even when it is optional.
bool JsonFields::has(const char* key) const {
    return object_.node_->is_object() && object_.node_->contains(key);
}

void JsonFields::number(const char* key, float& out, bool required) {
    if (const auto* v = find(key, required, "a number")) {
        if (isFloat(*v))
            out = v->get<float>();
        else
            wrongType(key, "a number");
    }
}

void JsonFields::integer(const char* key, int& out, bool required) {
    if (const auto* v = find(key, required, "an integer")) {
        // Going through double loses nothing, since it holds every 32-bit integer exactly.
        if (isInt(*v))
            out = static_cast<int>(v->get<double>());
        else
            wrongType(key, "an integer");
    }
}

void JsonFields::boolean(const char* key, bool& out, bool required) {
    if (const auto* v = find(key, required, "true or false")) {
        if (v->is_boolean())
            out = v->get<bool>();
        else
            wrongType(key, "true or false");
    }
}

void JsonFields::string(const char* key, std::string& out, bool required) {
    if (const auto* v = find(key, required, "a string")) {
        if (v->is_string())
            out = v->get<std::string>();
        else
            wrongType(key, "a string");
    }
}

void JsonFields::pair(const char* key, float& first, float& second, bool required) {
    if (const auto* v = find(key, required, "[x, y]")) {
        // Both elements are checked before either is written, so a bad second number leaves first
        // untouched too.
        if (v->is_array() && v->size() == 2 && isFloat((*v)[0]) && isFloat((*v)[1])) {
            first = (*v)[0].get<float>();
            second = (*v)[1].get<float>();
        } else {
            wrongType(key, "two numbers [x, y]");
        }
    }
}

bool JsonFields::color(const char* key, uint8_t (&out)[4], bool allowAlpha) {
    // Never required, so the empty kind is not shown in any message.
    const auto* v = find(key, false, "");
    if (!v) return false;
    bool good = v->is_array() && (v->size() == 3 || (allowAlpha && v->size() == 4));
    for (size_t i = 0; good && i < v->size(); ++i) {
        const auto& c = (*v)[i];
        // isInt must come first: get<double>() throws on a node that is not a number.
        good = isInt(c) && c.get<double>() >= 0 && c.get<double>() <= 255;
    }
    if (!good) {
        wrongType(key, allowAlpha ? "[r, g, b] or [r, g, b, a] of integers 0-255"
                                  : "[r, g, b] of integers 0-255");
        return false;
    }
    // Three elements leave out[3] alone, so the caller sets the default alpha beforehand.
    for (size_t i = 0; i < v->size(); ++i) out[i] = static_cast<uint8_t>((*v)[i].get<double>());
    return true;
}

void JsonFields::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
}

// The pointer leads into the tree that object_ keeps alive, so it is good for as long as this
// reader is.
const nlohmann::json* JsonFields::find(const char* key, bool required, const char* kind) {
    const nlohmann::json& object = *object_.node_;
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end()) return &*it;
    }
    if (required) fail(std::string("missing \"") + key + "\" (" + kind + ")");
    return nullptr;
}

void JsonFields::wrongType(const char* key, const char* kind) {
    fail(std::string("\"") + key + "\" should be " + kind);
}

}  // namespace eng
