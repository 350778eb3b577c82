#pragma once
// Reading a floating-point number from text as std::from_chars does (no leading blank or '+',
// the C locale's decimal point, the whole number or nothing), also where the C++ library has
// no floating-point from_chars (libc++ before 17, which the browser build uses). There the
// stand-in reads a copy with strtod, whose wider syntax (blanks, '+', hexadecimal) is refused
// first, so both read the same texts the same way.

#include <charconv>

namespace eng {

std::from_chars_result decimalFromChars(const char* first, const char* last, double& value);

// The stand-in itself, for testing it against the library where both exist.
std::from_chars_result decimalFromCharsByStrtod(const char* first, const char* last, double& value);

}  // namespace eng
