#pragma once
// The values the desktop's options and the page's URL parameters share (a seed, the language, a
// board, a frame size), read by one set of rules, so that `--seed 7` and `?seed=7` mean the same
// and a value one of them refuses the other refuses too. Each answers nothing for a value it
// does not take; the shell says how it tells the player.

#include <optional>
#include <string>

namespace shell {

// A whole number in decimal digits only (no sign, no spaces), within 0..4294967295: a seed of
// the game's deal or of the random player.
std::optional<unsigned> readSeed(const std::string& text);

// "en" or "zh": whether the texts are Chinese.
std::optional<bool> readChinese(const std::string& text);

// "classic", "gem" or "hex": the board's mode (0, 1, 2).
std::optional<int> readBoardName(const std::string& text);

// WIDTHxHEIGHT (an x or X between), each 1 to kMaxFrameSide pixels.
struct FrameSizeValue {
    int width = 0;
    int height = 0;
};
std::optional<FrameSizeValue> readFrameSize(const std::string& text);

// A whole number in decimal digits only that fits an int, for counts of the shells' own.
std::optional<int> readCount(const std::string& text);

}  // namespace shell
