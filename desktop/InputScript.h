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

#include <string>
#include <vector>

namespace desktop {

enum class InputKind { Down, Move, Up, Cancel, Key, Background, Foreground, Quit };

struct InputEvent {
    int frame = 0;
    InputKind kind = InputKind::Down;
    float x = 0;  // touches: design units
    float y = 0;
    int key = 0;   // key: engine key code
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

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
};

}  // namespace desktop
