#pragma once
// The game in a web page: the second shell beside the desktop program, over the same engine and
// game and the same automation (shell/). The page's script (page.js) starts it with the page's
// choices, calls tick() from the browser's frame loop (emscripten_set_main_loop), and hands it
// the player's touches, the canvas's size and the page's visibility. Frames are drawn by our
// own software drawing into our own RGBA surface, which the page puts on its canvas.

#include <optional>
#include <string>
#include <vector>

namespace web {

struct PageSettings {
    std::optional<unsigned> seed;
    std::optional<unsigned> autoplay;  // the seed of the random player, when it plays
    bool chinese = false;
    std::optional<int> startBoard;  // the board's mode (0 classic, 1 gem, 2 hex)
    std::string inputFile;          // input lines fetched by the page; empty: none
    std::string traceFile;          // where the trace goes; empty: no trace
    std::string writableDir;        // the store's folder (persistent storage mounted there)
    std::string contentDir;
    int frameWidth = 360;  // device pixels
    int frameHeight = 640;
    // Automation (a seed, the random player or input lines): every tick is one step of exactly 1/60
    // s, and the game steps even while nothing moves, so a run repeats frame for frame as headless
    // does.
    bool fixedSteps = false;
};

// Reads "--name value" pairs as the page passes them; unknown or bad ones are logged and left.
PageSettings readPageSettings(const std::vector<std::string>& args);

// Starts the game; false, with a log line, when it cannot. Once only.
bool start(const PageSettings& settings);

// One tick of the browser's frame loop, `now` in milliseconds.
void tick(double now);

// What the page hands on (see page.js). Coordinates in device pixels of the frame, y down.
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
void touch(TouchPhase phase, float x, float y);
void key(int code);
void resize(int width, int height);
void setVisible(bool visible);
// Parses input lines as the replay does and queues them; an error text, empty when good.
std::string feedInput(const std::string& lines);

// The automation waits for this many ticks: the frame loop runs through them even at rest.
void stayAwake(int ticks);
// True while the browser's frame loop is stopped because nothing is due.
bool resting();
// Stops the game for good: no step after this one, whatever comes (the frame loop ends). The
// page's writes under way go on, so a kill of the browser after it finds the store as a kill at
// this step would.
void halt();

// The store's records as the game found them when the page started, before anything was played
// or saved: {"key": "bytes in hex", ...} as the trace's store-flush lines carry them.
std::string storedAtStartText();
// The state dump as the desktop writes it, as text.
std::string stateDumpText();
// The screen as the game sees it, as JSON text: the frame (device pixels), the frame the
// screens were laid out for, the tall-screen answer, the design policy, the visible size (design
// units) and the viewport the design is drawn into (frame pixels, y down).
std::string screenText();
// The last frame drawn, opaque RGBA, as the desktop's screenshot reads it: its pixels stay
// valid until the next call; width and height 0 before the first frame.
const unsigned char* readFrame(int& width, int& height);
int ticksRun();
int framesShown();

}  // namespace web
