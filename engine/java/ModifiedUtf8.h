#pragma once
// Text conversions at the JNI boundary. NewStringUTF takes "modified UTF-8" (U+0000 as two bytes,
// characters above U+FFFF as two encoded surrogates) and misbehaves on anything else, so native
// strings are converted first; Java strings come back as UTF-16 and are encoded as plain UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Standard UTF-8 to modified UTF-8. Bytes that are not valid UTF-8 (stray continuation bytes,
// truncated or overlong sequences, encoded surrogates, values past U+10FFFF) become U+FFFD.
std::string toModifiedUtf8(std::string_view utf8);

// UTF-16 to standard UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(const char16_t* text, size_t length);

}  // namespace eng
