#pragma once
// The XML property lists of the particle files: dict, array, key, real, integer, string, true,
// false, data and date. The XML itself is read by pugixml; this checks what a property list
// must be and turns it into plain values.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct PlistEntry;

struct PlistValue {
    enum class Kind { Real, Integer, String, Bool, Dict, Array };

    Kind kind = Kind::String;
    double number = 0;                // Real, Integer and Bool (0 or 1)
    std::string text;                 // String (also the raw text of data and date)
    std::vector<PlistEntry> entries;  // Dict, in file order
    std::vector<PlistValue> items;    // Array

    bool isNumber() const { return kind == Kind::Real || kind == Kind::Integer; }
    // The entry of a dict by key (the last one when a key repeats), or null.
    const PlistValue* find(std::string_view key) const;
    // A number (true/false count as 1/0), or the fallback when absent or not a number.
    double numberFor(std::string_view key, double fallback) const;
    std::string stringFor(std::string_view key, const std::string& fallback) const;
};

// One key of a dict and its value. (A struct of its own, complete before a vector of it is
// used: a std::pair of the value inside the value's own class is not portable.)
struct PlistEntry {
    std::string first;
    PlistValue second;
};

// The top value of the document (normally a dict). On bad input: nullopt, and `error` (when
// given) says what was wrong and on which line.
std::optional<PlistValue> parsePropertyList(std::string_view text, std::string* error = nullptr);

}  // namespace eng
