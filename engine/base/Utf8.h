#pragma once
// UTF-8 encoding of one code point, for the parsers and converters that build text.

#include <string>

namespace eng {

// Appends `c` in standard UTF-8 (1 to 4 bytes). The caller passes a code point up to U+10FFFF.
void appendUtf8(std::string& out, char32_t c);

}  // namespace eng
