#pragma once
// Typed reading of the members of one JSON object for the content readers (layouts, skeletal
// animations): an absent member keeps its default, a member of the wrong type is an error that
// names the member. Internal to the engine's readers; not part of the engine API.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Geometry.h"

namespace eng::detail {

class JsonFields {
public:
    explicit JsonFields(const nlohmann::json& object) : object_(object) {}

    bool has(const char* key) const { return object_.contains(key); }

    void number(const char* key, float& out, bool required = false) {
        if (const auto* v = find(key, required, "a number")) {
            if (isFloat(*v))
                out = v->get<float>();
            else
                wrongType(key, "a number");
        }
    }
    void integer(const char* key, int& out, bool required = false) {
        if (const auto* v = find(key, required, "an integer")) {
            if (isInt(*v))
                out = static_cast<int>(v->get<double>());
            else
                wrongType(key, "an integer");
        }
    }
    void boolean(const char* key, bool& out, bool required = false) {
        if (const auto* v = find(key, required, "true or false")) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                wrongType(key, "true or false");
        }
    }
    void string(const char* key, std::string& out, bool required = false) {
        if (const auto* v = find(key, required, "a string")) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                wrongType(key, "a string");
        }
    }
    // [x, y] of two numbers.
    void pair(const char* key, float& first, float& second, bool required = false) {
        if (const auto* v = find(key, required, "[x, y]")) {
            if (v->is_array() && v->size() == 2 && isFloat((*v)[0]) && isFloat((*v)[1])) {
                first = (*v)[0].get<float>();
                second = (*v)[1].get<float>();
            } else {
                wrongType(key, "two numbers [x, y]");
            }
        }
    }
    // [r, g, b] or [r, g, b, a], integers 0..255. Returns whether the member was there and good.
    bool color(const char* key, uint8_t (&out)[4], bool allowAlpha) {
        const auto* v = find(key, false, "");
        if (!v) return false;
        bool good = v->is_array() && (v->size() == 3 || (allowAlpha && v->size() == 4));
        for (size_t i = 0; good && i < v->size(); ++i) {
            const auto& c = (*v)[i];
            good = isInt(c) && c.get<double>() >= 0 && c.get<double>() <= 255;
        }
        if (!good) {
            wrongType(key, allowAlpha ? "[r, g, b] or [r, g, b, a] of integers 0-255"
                                      : "[r, g, b] of integers 0-255");
            return false;
        }
        for (size_t i = 0; i < v->size(); ++i) out[i] = static_cast<uint8_t>((*v)[i].get<double>());
        return true;
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

    // Numbers that fit a float / an int (anything else is a broken file, not a value).
    static bool isFloat(const nlohmann::json& v) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        return d >= -1e30 && d <= 1e30;
    }
    static bool isInt(const nlohmann::json& v) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        return d >= -2147483648.0 && d <= 2147483647.0 &&
               d == static_cast<double>(static_cast<long long>(d));
    }

private:
    const nlohmann::json* find(const char* key, bool required, const char* kind) {
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(std::string("missing \"") + key + "\" (" + kind + ")");
            return nullptr;
        }
        return &*it;
    }
    void wrongType(const char* key, const char* kind) {
        fail(std::string("\"") + key + "\" should be " + kind);
    }

    const nlohmann::json& object_;
    std::string error_;
};

}  // namespace eng::detail
