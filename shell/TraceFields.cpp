/*
 * Prepares two kinds of trace values: bridge call arguments as JSON, and the stored records as hex
 * text.
 */
#include "shell/TraceFields.h"

#include <cstdint>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace shell {

nlohmann::json javaArgsToJson(const std::vector<eng::JavaArg>& args) {
    auto out = nlohmann::json::array();
    for (const auto& arg : args) {
        // Each argument is added as the type it holds, so numbers, booleans and strings stay
        // distinct in the JSON.
        std::visit([&out](const auto& value) { out.push_back(value); }, arg);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> storedRecordsHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* key : {"data", "matrixdata", "gemmatrixdata"}) {
        std::vector<uint8_t> bytes = eng::KeyValueStore::instance().getDataForKey(key);
        // A record that is empty is left out just like an absent one.
        if (bytes.empty()) continue;
        std::string hex;
        hex.reserve(bytes.size() * 2);
        for (uint8_t b : bytes) {
            // High four bits first: 0x3f gives "3", then "f".
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        out.emplace_back(key, std::move(hex));
    }
    return out;
}

}  // namespace shell
