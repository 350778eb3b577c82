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

#include <string>
#include <vector>

namespace desktop {

enum class InputKind { Down, Move, Up, Cancel, Key, Background, Foreground, Quit, Resize };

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

InputScript parseInputScript(const std::string& text, const std::string& sourceName);

const char* inputKindName(InputKind kind);

// Hands out the events of each frame in turn.
class InputQueue {
public:
    explicit InputQueue(std::vector<InputEvent> events) : events_(std::move(events)) {}
    // The events due by `frame`: its own and any of earlier frames not yet taken, in order.
    std::vector<InputEvent> take(int frame);
    size_t remaining() const { return events_.size() - next_; }
    // The frame of the next event not yet taken; -1 when none is left.
    int nextFrame() const { return next_ < events_.size() ? events_[next_].frame : -1; }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace desktop
