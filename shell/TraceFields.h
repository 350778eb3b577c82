#pragma once
// What the trace says of a call through the Java bridge and of the store after a flush.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace shell {

// The call's arguments as a JSON array, in order.
nlohmann::json javaArgsToJson(const std::vector<eng::JavaArg>& args);

// The game's records ("data", "matrixdata", "gemmatrixdata") as the store holds them, each in
// hex, the absent ones left out.
std::vector<std::pair<std::string, std::string>> storedRecordsHex();

}  // namespace shell
