/*
 * Reads option values strictly: the whole text has to match, and anything else gives nullopt, not
 * a default or a clamped value. The seed, the count and both sides of a frame size share
 * readWhole.
 */
#include "shell/OptionValues.h"

#include <charconv>

#include "shell/InputScript.h"

namespace shell {

namespace {

template <typename T>
std::optional<T> readWhole(const std::string& text) {
    // from_chars takes a minus for a signed type, so without this test a count of "-5" would pass.
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<unsigned> readSeed(const std::string& text) {
    return readWhole<unsigned>(text);
}

std::optional<bool> readChinese(const std::string& text) {
    if (text == "en") return false;
    if (text == "zh") return true;
    return std::nullopt;
}

std::optional<int> readBoardName(const std::string& text) {
    // The position in this array is the mode returned, so the order matters.
    const char* const boards[] = {"classic", "gem", "hex"};
    for (int mode = 0; mode < 3; ++mode) {
        if (text == boards[mode]) return mode;
    }
    return std::nullopt;
}

std::optional<FrameSizeValue> readFrameSize(const std::string& text) {
    // Splits at the first x: "800x600x2" leaves "600x2" as the height, which readWhole refuses.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    std::optional<int> w = readWhole<int>(text.substr(0, x));
    std::optional<int> h = readWhole<int>(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxFrameSide || *h > kMaxFrameSide) {
        return std::nullopt;
    }
    return FrameSizeValue{*w, *h};
}

std::optional<int> readCount(const std::string& text) {
    return readWhole<int>(text);
}

}  // namespace shell
