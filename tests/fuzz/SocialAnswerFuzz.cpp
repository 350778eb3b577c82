// Social answers: the first byte picks the request code (the profile 7, the friends 8, the
// friends' scores 10, the player's score 11, or one without a JSON answer), the rest is the
// answer's text as the plug-in hands it over. The text is read as the manager reads it, and
// hidden for the log as the manager logs it; what the reading found must hold together.

#include <cctype>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "social/FacebookAnswer.h"
#include "social/TokenRedaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpEngine();
    if (size == 0) return 0;
    static const int kCodes[] = {7, 8, 10, 11, 3};
    const int code = kCodes[data[0] % 5];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The plug-in's text ends at its first zero byte, as a C string does.
    std::optional<FacebookAnswer> answer = parseFacebookAnswer(code, text.c_str());
    if (answer) {
        if (answer->code != code) std::abort();
        if (!isJsonAnswerCode(code)) std::abort();
    }
    // A text naming no secret is logged as it is.
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.find("token") == std::string::npos && lower.find("secret") == std::string::npos &&
        redactTokens(text) != text) {
        std::abort();
    }
    fuzzsupport::endFrame();
    return 0;
}
