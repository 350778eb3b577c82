/*
 * Turns the text of a replay script into events ordered by frame and hands them out as their
 * frames come due. readInputScript cuts a stream into lines and feeds each to
 * InputScriptParser::addLine; a string takes the same path through a string stream. The first bad
 * line sets an error that drops the events gathered so far and makes the parser refuse later
 * lines, so finish() yields either the whole script or an error alone. InputQueue then walks the
 * events with one cursor and relies on getting them sorted, as finish() leaves them.
 */
#include "shell/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/base/DecimalText.h"

namespace shell {

namespace {

struct KindSpec {
    const char* name;
    InputKind kind;
    // Words expected after the event name. addLine also uses it as an index into its table of
    // expected forms, so a value above 2 needs a new entry there.
    int arguments;
};

// Read in both directions: addLine looks up the name, inputKindName the kind. The names listed in
// addLine's "unknown event" message are separate text, to be kept in step by hand.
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
    {"fullscreen", InputKind::FullScreen, 0},  // as F11: full screen on or off
};

// The whole word must be the number: "12x" stops at the x and fails, as does a value too large for
// int. A minus is accepted, so callers check the range themselves.
bool parseInt(const std::string& text, int& out) {
    if (text.empty() || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Read as a double and narrowed only after the range check; `out` is left alone on failure.
bool parseCoordinate(const std::string& text, float& out) {
    if (text.empty() || text[0] == '+') return false;
    double value = 0;
    auto [end, ec] = eng::decimalFromChars(text.data(), text.data() + text.size(), value);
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

namespace {

// A line with a byte no input file needs: a NUL (as /dev/zero or a binary file holds), or a
// control character that would reach the terminal in the error message. Tabs and a CR before the
// newline are fine.
std::string badByteIn(const std::string& line) {
    // Unsigned, so that the bytes of UTF-8 text in a comment (0x80 and up) pass; as negative chars
    // they would fall below 0x20 and be refused.
    for (unsigned char c : line) {
        if (c == '\t' || c == '\r' || c >= 0x20) continue;
        char name[96];
        std::snprintf(name, sizeof name, "the line holds the control byte 0x%02x%s", c,
                      c == 0 ? " (NUL): this is not a text file" : "");
        return name;
    }
    return {};
}

}  // namespace

bool InputScriptParser::addLine(std::string line) {
    if (!error_.empty()) return false;
    // Blank and comment lines count too, so the number in a message matches the file.
    ++lineNumber_;
    auto fail = [&](const std::string& what) {
        error_ = sourceName_ + ":" + std::to_string(lineNumber_) + ": " + what;
        events_.clear();
        return false;
    };
    // readInputScript stops a line one byte past the cap, so a line it cut short is refused here
    // and not parsed as if it were whole.
    if (line.size() > kMaxInputLineBytes) {
        return fail("the line is longer than " + std::to_string(kMaxInputLineBytes) +
                    " bytes, far longer than any event line");
    }
    // The added one stands for the newline the caller took off.
    bytes_ += line.size() + 1;
    if (bytes_ > kMaxInputFileBytes) {
        return fail("the file is longer than " + std::to_string(kMaxInputFileBytes >> 20) +
                    " MiB, far longer than any run's input");
    }
    if (std::string bad = badByteIn(line); !bad.empty()) return fail(bad);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    // A # opens a comment only as the first character of the first word. In "12 quit # end" the
    // last two words count as arguments, and the line is refused.
    if (tokens.empty() || tokens[0][0] == '#') return true;

    InputEvent event;
    event.line = lineNumber_;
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
                    "' (expected down, move, up, cancel, key, background, foreground, quit, "
                    "resize or fullscreen)");
    }
    event.kind = spec->kind;
    // The frame and the event name are not arguments: "12 down 360 300" has four words and gives
    // 2.
    const int given = static_cast<int>(tokens.size()) - 2;
    if (given != spec->arguments) {
        static const char* expected[] = {"no arguments", "a key code", "X Y"};
        const char* wanted =
            spec->kind == InputKind::Resize ? "WIDTH HEIGHT" : expected[spec->arguments];
        return fail("'" + tokens[1] + "' takes " + wanted + ", got " + std::to_string(given) +
                    " argument" + (given == 1 ? "" : "s"));
    }
    // Tested before the general two-argument case, which would take the size for a touch position
    // and leave width and height at 0.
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
            return fail("bad key code '" + tokens[2] + "' (expected a number, e.g. 6 for back)");
        }
    }
    events_.push_back(event);
    return true;
}

// Moves the error or the events out of the parser, so it is called once, after the last line.
InputScript InputScriptParser::finish() {
    InputScript script;
    script.error = std::move(error_);
    if (script.error.empty()) script.events = std::move(events_);
    // Lines may be written in any frame order. The sort has to be stable, or a "14 move" written
    // before a "14 up" could come after it.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript parseInputScript(const std::string& text, const std::string& sourceName) {
    std::istringstream in(text);
    return readInputScript(in, sourceName);
}

InputScript readInputScript(std::istream& in, const std::string& sourceName) {
    InputScriptParser parser(sourceName);
    std::string line;
    bool more = true;
    while (more) {
        line.clear();
        // One byte at a time up to the cap: a file without newlines (/dev/zero) is never read
        // further than one line too long.
        int c = 0;
        // The size is tested before get(), so no further byte is taken once the line holds 1025. A
        // line of exactly 1024 still gets its newline read here.
        while (line.size() <= kMaxInputLineBytes &&
               (c = in.get()) != std::char_traits<char>::eof() && c != '\n') {
            line.push_back(static_cast<char>(c));
        }
        // At the end of the stream a last line without a newline is still parsed, while the
        // nothing after a final newline is not counted as a line.
        more = c != std::char_traits<char>::eof();
        if (!more && line.empty()) break;
        if (!parser.addLine(line)) break;
    }
    return parser.finish();
}

std::vector<InputEvent> InputQueue::take(int frame) {
    std::vector<InputEvent> out;
    // Taken events stay in the vector behind next_; only the cursor moves.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        out.push_back(events_[next_++]);
    }
    return out;
}

void InputQueue::add(const std::vector<InputEvent>& more) {
    for (const InputEvent& e : more) {
        // The search starts at next_: an insertion before it would shift the taken events and hand
        // one out twice. With frame 10 taken and 20 waiting, an event for frame 5 goes in just
        // before 20. The position is found afresh for each event, as an insertion can move the
        // vector's storage.
        auto at = std::upper_bound(
            events_.begin() + static_cast<long>(next_), events_.end(), e.frame,
            [](int frame, const InputEvent& queued) { return frame < queued.frame; });
        events_.insert(at, e);
    }
}

}  // namespace shell
