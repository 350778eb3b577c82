#pragma once
// The engine's one logging function: printf-style, one line to standard error. Tests (and the
// desktop trace) can install a sink that receives every line instead.

#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace eng
