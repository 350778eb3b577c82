#pragma once
// Replay input for automated runs: one event a line, "FRAME KIND ARGS", frames counted from 0.
//
//     # comment
//     12 down 360 300     touch begins at (360, 300) design units
//     13 move 380 320
//     14 up 380 320
//     14 cancel 380 320
//     20 key 6            key press and release (6 back/escape, 7 backspace, 10 enter)
//     30 background       the app goes to the background
//     40 foreground       ... and comes back
//     50 quit             the program ends
//     60 resize 800 700   the window (headless: the frame) becomes 800 x 700 pixels

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace shell {

enum class InputKind {
    Down,
    Move,
    Up,
    Cancel,
    Key,
    Background,
    Foreground,
    Quit,
    Resize,
    FullScreen
};

// The largest window or frame side a run takes, in pixels: larger than any phone screen, and a
// headless frame of 8192 x 8192 already takes 256 MB.
constexpr int kMaxFrameSide = 8192;

struct InputEvent {
    int frame = 0;
    InputKind kind = InputKind::Down;
    float x = 0;  // touches: design units
    float y = 0;
    int key = 0;    // key: engine key code
    int width = 0;  // resize: the new size, window coordinates (headless: frame pixels)
    int height = 0;
    int line = 0;  // line of the input file, for messages
};

struct InputScript {
    std::vector<InputEvent> events;  // by frame; events of one frame keep their file order
    std::string error;               // "FILE:LINE: what is wrong"; empty when good
    bool ok() const { return error.empty(); }
};

// The longest line an input file may have, comments included. The longest event line
// ("2147483647 resize 8192 8192", or a touch at two long decimals) is under 80 bytes; 1024
// leaves room for any comment a person writes, and a line past it is a file that is not an input
// file at all (/dev/zero, a picture, a log), stopped after reading that line alone.
inline constexpr std::size_t kMaxInputLineBytes = 1024;
// The largest input file: 16 MiB is about 800,000 event lines, four hours of one event a frame
// (the longest runs here replay about 10,000 lines); a file without end (a device, a FIFO fed
// forever) stops there instead of filling the memory.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{16} << 20;

// Reads the events line by line; the first bad line (malformed, too long, with a NUL or another
// control byte) or a file past kMaxInputFileBytes is the error, and nothing after it is read.
class InputScriptParser {
public:
    explicit InputScriptParser(std::string sourceName) : sourceName_(std::move(sourceName)) {}
    // The line without its newline; false once an error is found.
    bool addLine(std::string line);
    InputScript finish();

private:
    std::string sourceName_;
    std::vector<InputEvent> events_;
    std::string error_;
    int lineNumber_ = 0;
    std::size_t bytes_ = 0;
};

InputScript parseInputScript(const std::string& text, const std::string& sourceName);
// The same from a stream, read no further than the caps above.
InputScript readInputScript(std::istream& in, const std::string& sourceName);

const char* inputKindName(InputKind kind);

// Hands out the events of each frame in turn.
class InputQueue {
public:
    explicit InputQueue(std::vector<InputEvent> events) : events_(std::move(events)) {}
    // The events due by `frame`: its own and any of earlier frames not yet taken, in order.
    std::vector<InputEvent> take(int frame);
    // Events fed while the run goes on (the page's automation), each placed after those of its
    // frame and before later ones; one for a frame already run comes with the next frame's.
    void add(const std::vector<InputEvent>& more);
    size_t remaining() const { return events_.size() - next_; }
    // The frame of the next event not yet taken; -1 when none is left.
    int nextFrame() const { return next_ < events_.size() ? events_[next_].frame : -1; }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace shell
