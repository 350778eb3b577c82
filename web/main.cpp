// briselpuzzle.js: the game in a web page. main() starts it with the arguments the page's
// script passes (page.js) and hands the frame loop to the browser; the page reaches the game
// through the functions below.

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "web/PageCalls.h"
#include "web/WebProgram.h"

namespace {
// Text handed to the page stays alive until the next call of the same kind.
const char* keep(std::string& holder, std::string text) {
    holder = std::move(text);
    return holder.c_str();
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void brisel_touch(int phase, float x, float y) {
    if (phase < 0 || phase > 3) return;
    web::touch(static_cast<web::TouchPhase>(phase), x, y);
}

EMSCRIPTEN_KEEPALIVE void brisel_key(int code) {
    web::key(code);
}

EMSCRIPTEN_KEEPALIVE void brisel_resize(int width, int height) {
    web::resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void brisel_visible(int visible) {
    web::setVisible(visible != 0);
}

// An error text, empty when the lines were queued.
EMSCRIPTEN_KEEPALIVE const char* brisel_input(const char* lines) {
    static std::string answer;
    return keep(answer, web::feedInput(lines ? lines : ""));
}

EMSCRIPTEN_KEEPALIVE const char* brisel_stored_at_start() {
    static std::string answer;
    return keep(answer, web::storedAtStartText());
}

EMSCRIPTEN_KEEPALIVE const char* brisel_state_dump() {
    static std::string answer;
    return keep(answer, web::stateDumpText());
}

EMSCRIPTEN_KEEPALIVE const char* brisel_screen() {
    static std::string answer;
    return keep(answer, web::screenText());
}

// The last frame's pixels; its size goes into the two ints at `size`.
EMSCRIPTEN_KEEPALIVE const unsigned char* brisel_read_frame(int* size) {
    return web::readFrame(size[0], size[1]);
}

EMSCRIPTEN_KEEPALIVE int brisel_ticks() {
    return web::ticksRun();
}

EMSCRIPTEN_KEEPALIVE void brisel_stay_awake(int ticks) {
    web::stayAwake(ticks);
}

EMSCRIPTEN_KEEPALIVE int brisel_resting() {
    return web::resting() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void brisel_halt() {
    web::halt();
}

EMSCRIPTEN_KEEPALIVE int brisel_frames_shown() {
    return web::framesShown();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!web::start(web::readPageSettings(args))) {
        brisel_page_failed();
        return 1;
    }
    // The browser calls the loop at its frame rate; main returns and the page goes on. The first
    // tick runs now, so that the first frame is on the canvas without waiting for the browser's
    // next frame.
    emscripten_set_main_loop([] { web::tick(emscripten_get_now()); }, 0, false);
    web::tick(emscripten_get_now());
    return 0;
}
