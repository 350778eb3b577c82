#include "web/WebProgram.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppDelegate.h"
#include "app/BoardLauncher.h"
#include "boards/Random.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/image/Image.h"
#include "engine/java/JavaBridge.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "shell/AudioTrace.h"
#include "shell/Autoplay.h"
#include "shell/FrameSize.h"
#include "shell/InputScript.h"
#include "shell/OptionValues.h"
#include "shell/PlatformHost.h"
#include "shell/SceneTrace.h"
#include "shell/ScriptedInput.h"
#include "shell/StateCollector.h"
#include "shell/StateDump.h"
#include "shell/TraceFields.h"
#include "shell/TraceWriter.h"
#include "web/PageCalls.h"

namespace web {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// After a stall (a tab in the background, a slow device) the game takes one long step, not a
// jump.
constexpr float kMaxStep = 0.1f;

// The one game of the page. A global because the browser's frame loop and the page's calls
// reach it through plain C functions; made by start(), never destroyed (a page ends by going).
struct Page {
    PageSettings settings;
    shell::InputQueue queue{{}};
    std::shared_ptr<shell::TraceWriter> trace = std::make_shared<shell::TraceWriter>();
    bool tracing = false;
    std::unique_ptr<eng::SdlRenderer> renderer;
    std::unique_ptr<shell::PlatformHost> host;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<shell::Autoplay> autoplay;
    bool halted = false;
    nlohmann::ordered_json storedAtStart = nlohmann::ordered_json::object();
    bool background = false;
    int ticks = 0;  // main-loop ticks, the automation's frames
    int shown = 0;  // frames put on the canvas
    std::uint64_t drawnBefore = 0;
    double lastTick = -1;
    float rested = 0;  // seconds passed without a step while nothing moved
    shell::SceneTrace sceneTrace;
    bool pendingInput = false;  // a touch or key came since the last step
    // The browser's frame loop is stopped while nothing is due (see restUntilDue); a wake-up
    // timer stands for the next timer of the game, if it has one.
    bool sleeping = false;
    long wakeTimer = 0;
    int awakeUntilTick = 0;  // the automation waits for ticks until this one
};

Page* page = nullptr;

// Less than this before the next timer and the loop runs on: a stop and a restart cost more
// than the frames it would skip.
constexpr double kShortestRest = 3 * kFixedStep;

void wakeUp() {
    if (!page || !page->sleeping) return;
    page->sleeping = false;
    if (page->wakeTimer != 0) emscripten_clear_timeout(page->wakeTimer);
    page->wakeTimer = 0;
    emscripten_resume_main_loop();
}

// Nothing moves and nothing is due for `due` seconds: the browser's frame loop stops, so an
// idle page is not woken sixty times a second. Input, a result posted to the main thread, a
// change of visibility or size, the automation, or the wake-up timer (a frame before the game's
// next timer) starts it again; the step after takes the time passed.
void restUntilDue(double due) {
    if (page->sleeping || page->ticks < page->awakeUntilTick || !(due > kShortestRest)) return;
    if (page->queue.nextFrame() >= 0) return;  // scripted input waits for its tick
    page->sleeping = true;
    emscripten_pause_main_loop();
    if (std::isfinite(due)) {
        page->wakeTimer = emscripten_set_timeout(
            [](void*) {
                page->wakeTimer = 0;
                wakeUp();
            },
            (due - kFixedStep) * 1000.0, nullptr);
    }
}

void traceSceneChange() {
    page->sceneTrace.writeIfChanged(*page->trace);
}

void enterBackground() {
    if (page->background) return;
    page->background = true;
    page->trace->lifecycle("background");
    page->app->applicationDidEnterBackground();
}

void enterForeground() {
    if (!page->background) return;
    page->background = false;
    page->trace->lifecycle("foreground");
    page->app->applicationWillEnterForeground();
}

void applyScripted(const shell::InputEvent& e) {
    // A page is not ended or made full screen by the game; the browser does both.
    shell::applyScriptedInput(e, {.background = enterBackground,
                                  .foreground = enterForeground,
                                  .resize = [](int width, int height) { resize(width, height); }});
    page->pendingInput = true;
}

void showFrameIfDrawn() {
    const std::uint64_t drawn = page->renderer->framesDrawn();
    if (drawn == page->drawnBefore) return;  // nothing changed: the canvas keeps its picture
    page->drawnBefore = drawn;
    SDL_Surface* surface = page->renderer->surface();
    if (!surface) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    brisel_page_show_frame(static_cast<const unsigned char*>(surface->pixels), surface->w,
                           surface->h, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    ++page->shown;
}

void connectObservers() {
    // A download's or a decoder's result wakes a resting loop to deliver it.
    eng::setMainThreadWakeUp(wakeUp);
    eng::KeyValueStore::instance().setFlushListener([] {
        if (page->tracing) page->trace->storeFlush(shell::storedRecordsHex());
        brisel_page_persist();
    });
    if (!page->tracing) return;
    shell::traceAudio(page->trace.get());
    eng::JavaBridge::addCallObserver([](const eng::JavaCall& call) {
        page->trace->platform(call.classPath, call.method, shell::javaArgsToJson(call.args));
    });
}

shell::PlatformActions pageActions(const PageSettings& settings) {
    shell::PlatformActions actions;
    actions.chinese = settings.chinese;
    actions.openLink = [](const std::string& url) { brisel_page_open_link(url.c_str()); };
    const std::string picture = settings.writableDir + "share.jpg";
    actions.share = [picture](const std::string& text) {
        brisel_page_share(text.c_str(), picture.c_str());
    };
    actions.showExitPrompt = [] { brisel_page_show_exit(); };
    // A page has no leaderboards of a game service: the host's log line is all.
    return actions;
}

}  // namespace

PageSettings readPageSettings(const std::vector<std::string>& args) {
    PageSettings s;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        bool ok = true;
        if (name == "--seed" || name == "--autoplay") {
            std::optional<unsigned> seed = shell::readSeed(value);
            ok = seed.has_value();
            if (ok) (name == "--seed" ? s.seed : s.autoplay) = *seed;
        } else if (name == "--lang") {
            std::optional<bool> chinese = shell::readChinese(value);
            ok = chinese.has_value();
            if (ok) s.chinese = *chinese;
        } else if (name == "--start") {
            std::optional<int> board = shell::readBoardName(value);
            ok = board.has_value();
            if (ok) s.startBoard = *board;
        } else if (name == "--input") {
            s.inputFile = value;
        } else if (name == "--trace") {
            s.traceFile = value;
        } else if (name == "--data-dir") {
            s.writableDir = value.empty() || value.back() == '/' ? value : value + "/";
        } else if (name == "--content") {
            s.contentDir = value;
        } else if (name == "--frame") {
            std::optional<shell::FrameSizeValue> frame = shell::readFrameSize(value);
            ok = frame.has_value();
            if (ok) {
                s.frameWidth = frame->width;
                s.frameHeight = frame->height;
            }
        } else {
            ok = false;
        }
        if (!ok) eng::log("page: '%s %s' is not understood; left out", name.c_str(), value.c_str());
    }
    // As on the desktop: the same random player with the same seed plays the same game.
    if (s.autoplay && !s.seed) s.seed = s.autoplay;
    s.fixedSteps = s.seed.has_value() || !s.inputFile.empty();
    return s;
}

bool start(const PageSettings& settings) {
    if (page) return false;
    page = new Page;
    page->settings = settings;

    if (!settings.inputFile.empty()) {
        std::ifstream in(settings.inputFile);
        shell::InputScript script = shell::readInputScript(in, settings.inputFile);
        if (!script.ok()) {
            // As the desktop: a malformed line stops the run before frame 0, naming the line.
            eng::log("input: %s", script.error.c_str());
            return false;
        }
        page->queue = shell::InputQueue(script.events);
    }
    if (!settings.traceFile.empty()) {
        std::string problem;
        page->tracing = page->trace->open(settings.traceFile, &problem);
        if (!page->tracing) {
            eng::log("page: no trace (%s)", problem.c_str());
        } else {
            eng::setLogSink([trace = page->trace](const std::string& line) {
                std::fprintf(stderr, "%s\n", line.c_str());
                trace->log(line);
            });
        }
    }

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    page->renderer = eng::SdlRenderer::createHeadless(settings.frameWidth, settings.frameHeight);
    if (!page->renderer) {
        eng::log("page: no surface to draw on");
        return false;
    }
    shell::applyFrameSize(settings.frameWidth, settings.frameHeight);
    auto& director = eng::Director::instance();
    director.setRenderer(page->renderer.get());

    auto& files = eng::FileUtils::instance();
    files.setContentRoot(settings.contentDir.empty() ? "." : settings.contentDir);
    files.setWritablePath(settings.writableDir);
    connectObservers();
    page->host = std::make_unique<shell::PlatformHost>(pageActions(settings));

    if (settings.seed) setFixedRandomSeed(*settings.seed);
    // As on the desktop: the audio device opens after the first frame, and what the launch asks
    // to play is kept until then. The browser lets it sound only after a touch (page.js).
    eng::AudioEngine::instance().deferOpening();

    for (auto& [key, hex] : shell::storedRecordsHex()) page->storedAtStart[key] = hex;
    page->app = std::make_unique<AppDelegate>();
    page->app->initGLContextAttrs();
    if (settings.startBoard) page->app->setOpensOnMenu(false);
    page->app->applicationDidFinishLaunching();
    traceSceneChange();
    if (settings.startBoard && !startBoard(page->app->gameState(), *settings.startBoard)) {
        eng::log("page: the board %d is not available", *settings.startBoard);
        return false;
    }
    if (settings.autoplay) page->autoplay = std::make_unique<shell::Autoplay>(*settings.autoplay);
    return true;
}

void tick(double now) {
    if (!page || page->halted) return;
    auto& director = eng::Director::instance();
    const int frame = page->ticks;
    page->trace->setFrame(frame);
    if (frame > 0) eng::AudioEngine::instance().openDeferred();
    for (const shell::InputEvent& e : page->queue.take(frame)) applyScripted(e);
    if (page->autoplay) {
        auto look = [frame] { return shell::collectState(frame, page->app->gameState()); };
        for (const shell::InputEvent& e : page->autoplay->eventsFor(frame, look)) applyScripted(e);
    }

    float dt = kFixedStep;
    if (!page->settings.fixedSteps) {
        const double elapsed = page->lastTick < 0 ? kFixedStep : (now - page->lastTick) / 1000.0;
        page->lastTick = now;
        // Nothing moves, nothing is due, no input and no result came: no step, no drawing, the
        // canvas keeps its picture. The step after takes the time passed, so a timer comes due.
        if (!page->pendingInput && eng::pendingMainThreadTasks() == 0 &&
            director.timeUntilDue() > elapsed + page->rested) {
            page->rested += static_cast<float>(elapsed);
            ++page->ticks;
            restUntilDue(director.timeUntilDue() - page->rested);
            return;
        }
        dt = std::clamp(static_cast<float>(elapsed) + page->rested, 0.0f,
                        std::max(kMaxStep, page->rested));
        page->rested = 0;
    }
    page->pendingInput = false;
    const double stepStarted = emscripten_get_now();
    const std::uint64_t drawnBefore = page->renderer->framesDrawn();
    const std::uint64_t inFullBefore = page->renderer->framesDrawnInFull();
    director.step(dt);
    showFrameIfDrawn();
    if (page->tracing && page->renderer->framesDrawn() != drawnBefore) {
        // The browser has no clock of the thread's own time: the step's and the canvas's time
        // as the page sees it, in the trace's "frame-cpu" as the desktop writes its own.
        page->trace->frameCpu(std::lround((emscripten_get_now() - stepStarted) * 1000.0), -1,
                              page->renderer->framesDrawnInFull() != inFullBefore);
    }
    traceSceneChange();
    ++page->ticks;
}

void touch(TouchPhase phase, float x, float y) {
    if (!page) return;
    eng::View* view = eng::Director::instance().getOpenGLView();
    const eng::Vec2 point = view ? view->convertToDesign({x, y}) : eng::Vec2(x, y);
    eng::TouchPhase phases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                eng::TouchPhase::Ended, eng::TouchPhase::Cancelled};
    eng::Director::instance().getEventDispatcher().queueTouch(phases[static_cast<int>(phase)],
                                                              point);
    page->pendingInput = true;
    wakeUp();
}

void key(int code) {
    if (!page) return;
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    dispatcher.queueKey(static_cast<eng::KeyCode>(code), true);
    dispatcher.queueKey(static_cast<eng::KeyCode>(code), false);
    page->pendingInput = true;
    wakeUp();
}

void resize(int width, int height) {
    if (!page || width < 1 || height < 1 || width > shell::kMaxFrameSide ||
        height > shell::kMaxFrameSide)
        return;
    if (width == page->renderer->getOutputWidth() && height == page->renderer->getOutputHeight())
        return;
    if (!page->renderer->resizeHeadless(width, height)) return;
    shell::applyFrameSize(width, height);
    page->renderer->invalidateFrame();
    page->pendingInput = true;
    wakeUp();
}

void setVisible(bool visible) {
    if (!page) return;
    if (visible) {
        enterForeground();
    } else {
        enterBackground();
    }
    page->pendingInput = true;
    wakeUp();
}

std::string feedInput(const std::string& lines) {
    if (!page) return "the game has not started";
    shell::InputScript script = shell::parseInputScript(lines, "input");
    if (!script.ok()) return script.error;
    page->queue.add(script.events);
    wakeUp();
    return {};
}

void stayAwake(int ticks) {
    if (!page) return;
    page->awakeUntilTick = std::max(page->awakeUntilTick, page->ticks + std::max(0, ticks));
    wakeUp();
}

bool resting() {
    return page && page->sleeping;
}

void halt() {
    if (!page || page->halted) return;
    page->halted = true;
    if (page->autoplay) eng::log("%s", page->autoplay->summary().c_str());
    if (page->wakeTimer != 0) emscripten_clear_timeout(page->wakeTimer);
    page->wakeTimer = 0;
    page->sleeping = false;
    emscripten_pause_main_loop();
}

std::string storedAtStartText() {
    return page ? page->storedAtStart.dump() : "null";
}

std::string stateDumpText() {
    if (!page) return "null";
    return shell::toJson(shell::collectState(page->ticks, page->app->gameState())).dump();
}

std::string screenText() {
    if (!page) return "null";
    auto& director = eng::Director::instance();
    const eng::View* view = director.getOpenGLView();
    if (!view) return "null";
    const eng::Size& frame = view->getFrameSize();
    const eng::Size& laidOut = view->getLayoutFrameSize();
    const eng::Size visible = director.getVisibleSize();
    const eng::Rect& viewport = view->getViewport();
    nlohmann::ordered_json out;
    out["frame"] = {frame.width, frame.height};
    out["layoutFrame"] = {laidOut.width, laidOut.height};
    out["tall"] = BriselPuzzleGlobalPlatform::isIphoneX();
    out["policy"] = view->getResolutionPolicy() == eng::ResolutionPolicy::FixedWidth
                        ? "fixedWidth"
                        : "fixedHeight";
    out["visible"] = {visible.width, visible.height};
    out["viewport"] = {viewport.origin.x, viewport.origin.y, viewport.size.width,
                       viewport.size.height};
    return out.dump();
}

const unsigned char* readFrame(int& width, int& height) {
    static eng::Image frame;
    width = height = 0;
    if (!page) return nullptr;
    frame = page->renderer->readFrame();
    width = frame.width;
    height = frame.height;
    return frame.pixels.data();
}

int ticksRun() {
    return page ? page->ticks : 0;
}

int framesShown() {
    return page ? page->shown : 0;
}

}  // namespace web
