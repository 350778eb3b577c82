#include "engine/base/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace eng {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::from_chars_result decimalFromCharsByStrtod(const char* first, const char* last,
                                                double& value) {
    // The longest prefix from_chars accepts: [-] then digits [. digits] [e [+-] digits], or
    // inf/infinity/nan. strtod reads only that prefix, so it cannot take more than from_chars.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* body = p;
    auto matchWord = [&](const char* word) {
        const char* q = p;
        for (const char* w = word; *w; ++w, ++q) {
            if (q == last || lower(*q) != *w) return false;
        }
        p = q;
        return true;
    };
    if (matchWord("infinity") || matchWord("inf") || matchWord("nan")) {
        // nan(...) payloads are not read: the word alone.
    } else {
        const char* digits = p;
        while (p != last && isDigit(*p)) ++p;
        bool any = p != digits;
        if (p != last && *p == '.') {
            const char* fraction = ++p;
            while (p != last && isDigit(*p)) ++p;
            any = any || p != fraction;
            if (!any) p = digits;
        }
        if (!any) return {first, std::errc::invalid_argument};
        if (p != last && lower(*p) == 'e') {
            const char* exponent = p + 1;
            if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
            const char* expDigits = exponent;
            while (exponent != last && isDigit(*exponent)) ++exponent;
            if (exponent != expDigits) p = exponent;
        }
    }
    if (p == body) return {first, std::errc::invalid_argument};
    const std::string copy(first, p);
    errno = 0;
    char* end = nullptr;
    double read = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return {first, std::errc::invalid_argument};
    // from_chars leaves `value` alone when the number is out of range; strtod's tiny results
    // (ERANGE with a denormal or zero) are in range for from_chars only when not zero.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0))
        return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

std::from_chars_result decimalFromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    return decimalFromCharsByStrtod(first, last, value);
#endif
}

}  // namespace eng
