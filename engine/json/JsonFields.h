#pragma once
// Typed reading of the members of one JSON object, for the content readers (layouts, skeletal
// animations): an absent member keeps its default, a member of the wrong type is an error that
// names the member. Numbers must fit what they are read into: a float (within ±1e30) or an int
// (whole, within its range); anything else is a broken file, not a value. The first error is
// kept; later reads go on, so that a reader can check every member before it gives up.

#include <cstdint>
#include <string>

#include "engine/json/Json.h"

namespace eng {

class JsonFields {
public:
    // `object` should be a JSON object; anything else reads as one with no members.
    explicit JsonFields(JsonValue object) : object_(std::move(object)) {}

    bool has(const char* key) const;

    void number(const char* key, float& out, bool required = false);
    void integer(const char* key, int& out, bool required = false);
    void boolean(const char* key, bool& out, bool required = false);
    void string(const char* key, std::string& out, bool required = false);
    // [x, y] of two numbers.
    void pair(const char* key, float& first, float& second, bool required = false);
    // [r, g, b] or (with allowAlpha) [r, g, b, a], integers 0..255. Returns whether the member
    // was there and good.
    bool color(const char* key, uint8_t (&out)[4], bool allowAlpha);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Keeps the first error only.
    void fail(const std::string& what);

private:
    const nlohmann::json* find(const char* key, bool required, const char* kind);
    void wrongType(const char* key, const char* kind);

    JsonValue object_;
    std::string error_;
};

}  // namespace eng
