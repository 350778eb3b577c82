/*
 * Parses replay text into a frame-ordered event list and hands the events out as frames pass. Each
 * line is split into words, its kind is looked up in kKinds, and the row found there decides how
 * many arguments must follow and how they are read. Parsing stops at the first bad line, so a
 * caller gets either the full list or an error with no events. InputQueue then moves a cursor over
 * its list and relies on the frame order that the final sort sets up.
 */
#include "desktop/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace desktop {

namespace {

struct KindSpec {
    const char* name;
    InputKind kind;
    int arguments;
};

// The argument count also picks the parser below: 1 is a key code and 2 a position, except for
// Resize, which is tested first. It indexes a three-entry message table too, so a kind with 3
// arguments needs more than a new row.
constexpr KindSpec kKinds[] = {
    {"down", InputKind::Down, 2},
    {"move", InputKind::Move, 2},
    {"up", InputKind::Up, 2},
    {"cancel", InputKind::Cancel, 2},
    {"key", InputKind::Key, 1},
    {"background", InputKind::Background, 0},
    {"foreground", InputKind::Foreground, 0},
    {"quit", InputKind::Quit, 0},
    {"resize", InputKind::Resize, 2},
};

// The whole word must be a number: "12x" stops at the x and fails, as does a value too big for
// int. `out` may already hold 12 by then, so callers must go by the return value.
bool parseInt(const std::string& text, int& out) {
    if (text.empty() || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads "360", "-4.5" or "3e2". from_chars also accepts "inf" and "nan", and a NaN would pass the
// size comparison, hence the separate finite test. `out` is written only on success.
bool parseCoordinate(const std::string& text, float& out) {
    if (text.empty() || text[0] == '+') return false;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Far outside any screen is a typo, not a touch; also keeps the value a finite float.
    if (!std::isfinite(value) || std::fabs(value) > 1e6) return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace

const char* inputKindName(InputKind kind) {
    for (const auto& spec : kKinds) {
        if (spec.kind == kind) return spec.name;
    }
    return "?";
}

InputScript parseInputScript(const std::string& text, const std::string& sourceName) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Clearing the events keeps a half-read script from being replayed by a caller that overlooks
    // the error.
    auto fail = [&](const std::string& what) {
        script.error = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
        script.events.clear();
        return script;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        // Skipped lines are already counted, so messages give true file positions. A # starts a
        // comment only at the head of a line: "50 quit # end" fails with 2 arguments too many.
        if (tokens.empty() || tokens[0][0] == '#') continue;

        InputEvent event;
        event.line = lineNumber;
        if (!parseInt(tokens[0], event.frame) || event.frame < 0) {
            return fail("'" + tokens[0] + "' is not a frame number (0 or more)");
        }
        if (tokens.size() < 2) return fail("missing event after frame " + tokens[0]);
        const KindSpec* spec = nullptr;
        for (const auto& candidate : kKinds) {
            if (tokens[1] == candidate.name) spec = &candidate;
        }
        if (!spec) {
            return fail("unknown event '" + tokens[1] +
                        "' (expected down, move, up, cancel, key, background, foreground, quit or "
                        "resize)");
        }
        event.kind = spec->kind;
        // The frame and the kind are not arguments: "12 down 360" has 3 words, so 1 is given where
        // 2 are wanted.
        const int given = static_cast<int>(tokens.size()) - 2;
        if (given != spec->arguments) {
            static const char* expected[] = {"no arguments", "a key code", "X Y"};
            const char* wanted =
                spec->kind == InputKind::Resize ? "WIDTH HEIGHT" : expected[spec->arguments];
            return fail("'" + tokens[1] + "' takes " + wanted + ", got " + std::to_string(given) +
                        " argument" + (given == 1 ? "" : "s"));
        }
        // Sizes come before the general two-argument case because they must be whole pixels:
        // "800.5" is a valid coordinate but no size.
        if (spec->kind == InputKind::Resize) {
            if (!parseInt(tokens[2], event.width) || !parseInt(tokens[3], event.height) ||
                event.width < 1 || event.height < 1 || event.width > kMaxFrameSide ||
                event.height > kMaxFrameSide) {
                return fail("bad size '" + tokens[2] + " " + tokens[3] +
                            "' (expected two whole numbers of pixels, each 1 to " +
                            std::to_string(kMaxFrameSide) + ")");
            }
        } else if (spec->arguments == 2) {
            if (!parseCoordinate(tokens[2], event.x) || !parseCoordinate(tokens[3], event.y)) {
                return fail("bad position '" + tokens[2] + " " + tokens[3] +
                            "' (expected two numbers in design units)");
            }
        } else if (spec->arguments == 1) {
            if (!parseInt(tokens[2], event.key) || event.key < 0 || event.key > 0xFFFF) {
                return fail("bad key code '" + tokens[2] +
                            "' (expected a number, e.g. 6 for back)");
            }
        }
        script.events.push_back(event);
    }
    // The sort must be stable: with "14 up", "14 cancel" and then "13 move" in the file, the move
    // goes first and up still precedes cancel.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

// With events at frames 12, 13, 14 and 14, take(13) returns two, a second take(13) returns none
// and take(14) returns the last two. Comparing with <= delivers events of skipped frames late
// instead of leaving them to block the queue.
std::vector<InputEvent> InputQueue::take(int frame) {
    std::vector<InputEvent> out;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        out.push_back(events_[next_++]);
    }
    return out;
}

}  // namespace desktop
