#include "desktop/DesktopProgram.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/AppDelegate.h"
#include "app/BoardLauncher.h"
#include "boards/Random.h"
#include "desktop/DataFolderClaim.h"
#include "desktop/DataFolderLock.h"
#include "desktop/DesktopJavaHost.h"
#include "desktop/DesktopWindow.h"
#include "desktop/ExitPrompt.h"
#include "desktop/FrameCpuClock.h"
#include "desktop/InputTranslator.h"
#include "desktop/LeadersPanel.h"
#include "desktop/PicturesFolder.h"
#include "desktop/ResidentMemory.h"
#include "desktop/RunSetup.h"
#include "desktop/Toast.h"
#include "desktop/WindowMemory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/WorkerQueue.h"
#include "engine/image/Image.h"
#include "engine/java/JavaBridge.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/storage/KeyValueStore.h"
#include "shell/AudioTrace.h"
#include "shell/Autoplay.h"
#include "shell/OutputFile.h"
#include "shell/SceneTrace.h"
#include "shell/ScriptedInput.h"
#include "shell/StateCollector.h"
#include "shell/TraceFields.h"
#include "shell/TraceWriter.h"
#include "social/FacebookMgr.h"

#ifndef BRISEL_INSTALLED_CONTENT_DIR
#define BRISEL_INSTALLED_CONTENT_DIR "/usr/local/share/briselpuzzle/content"
#endif

namespace desktop {

// The automation every shell shares.
using shell::Autoplay;
using shell::InputEvent;
using shell::InputKind;
using shell::InputQueue;
using shell::TraceWriter;

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// After a stall (a dragged window, a debugger) the game takes one long step, not a jump.
constexpr float kMaxStep = 0.1f;
// A window with nothing moving sleeps until input or the next timer, but at most this long.
constexpr double kLongestRest = 1.0;

class Program {
public:
    Program(std::string name, RunSetup setup)
        : name_(std::move(name)), setup_(std::move(setup)), queue_(setup_.input) {}
    ~Program() { tearDown(); }

    int run();

private:
    const Options& options() const { return setup_.options; }
    bool headless() const { return options().headless; }
    void error(const std::string& message) const {
        std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
    }

    bool startSdl();
    void connectObservers();
    void applyScripted(const InputEvent& event);
    void applyHost(const HostInput& input);
    void pollWindow();
    void enterBackground();
    void enterForeground();
    void quit();
    // Headless: waits until no transfer is under way; false when a quit came first.
    bool awaitTransfersOrQuit();
    void toggleFullScreen();
    void traceSceneChange();
    void traceMemory(int frame);
    int finish();
    void tearDown();

    std::string name_;
    RunSetup setup_;
    InputQueue queue_;
    std::unique_ptr<Autoplay> autoplay_;  // --autoplay
    // Shared with the log sink, which worker threads may still be running as the program ends.
    std::shared_ptr<TraceWriter> traceOwner_ = std::make_shared<TraceWriter>();
    TraceWriter& trace_ = *traceOwner_;
    bool tracing_ = false;
    bool logSinkSet_ = false;
    int callObserver_ = -1;
    bool sdlStarted_ = false;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<WindowMemory> windowMemory_;
    std::unique_ptr<DesktopJavaHost> host_;
    std::unique_ptr<AppDelegate> app_;
    InputTranslator translator_;
    bool background_ = false;
    bool quitRequested_ = false;
    int framesRun_ = 0;
    shell::SceneTrace sceneTrace_;
    int nextMemorySample_ = 0;
    bool tornDown_ = false;
};

bool Program::startSdl() {
    if (headless()) {
        // No display and no sound card needed; audio files are still decoded.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // One source for each gesture: touches as finger events, the mouse as mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The processor's features, worked out once here before any thread starts: SDL computes them
    // without a lock, and a thread that asks while another is at it keeps a partial answer (see
    // TextureCache and AudioEngine, which ask for the same reason).
    SDL_HasSSE2();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error(std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    std::string reason;
    window_ = headless() ? DesktopWindow::openHeadless(options().width, options().height, reason)
                         : DesktopWindow::openWindow("Brisel Puzzle", options().width,
                                                     options().height, reason, options().renderer);
    if (!window_) {
        error(reason);
        return false;
    }
    windowMemory_ =
        std::make_unique<WindowMemory>(setup_.writableOk ? setup_.writableDir + "/" : "");
    windowMemory_->restore(*window_, options().sizeGiven);
    if (window_->fullScreen()) trace_.write("window", {{"fullScreen", true}});
    return true;
}

void Program::toggleFullScreen() {
    windowMemory_->toggleFullScreen(*window_);
    trace_.write("window", {{"fullScreen", window_->fullScreen()}});
}

void Program::connectObservers() {
    if (!tracing_) return;
    eng::KeyValueStore::instance().setFlushListener(
        [this] { trace_.storeFlush(shell::storedRecordsHex()); });
    shell::traceAudio(&trace_);
    callObserver_ = eng::JavaBridge::addCallObserver([this](const eng::JavaCall& call) {
        trace_.platform(call.classPath, call.method, shell::javaArgsToJson(call.args));
    });
}

void Program::enterBackground() {
    if (background_) return;
    background_ = true;
    trace_.lifecycle("background");
    app_->applicationDidEnterBackground();
}

void Program::enterForeground() {
    if (!background_) return;
    background_ = false;
    trace_.lifecycle("foreground");
    app_->applicationWillEnterForeground();
}

void Program::quit() {
    if (quitRequested_) return;
    trace_.lifecycle("quit");
    // Leaving is going to the background for good: a game in progress is saved first.
    if (!background_) {
        background_ = true;
        app_->applicationDidEnterBackground();
    }
    quitRequested_ = true;
}

bool Program::awaitTransfersOrQuit() {
    constexpr std::chrono::milliseconds kSlice{20};
    auto& http = eng::HttpClient::instance();
    const auto deadline =
        std::chrono::steady_clock::now() + http.totalTimeout() + std::chrono::seconds(1);
    while (!http.awaitTransfers(kSlice)) {
        pollWindow();
        if (quitRequested_) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            eng::log("http: transfers still under way after the time-out; going on");
            return true;
        }
    }
    return true;
}

void Program::applyScripted(const InputEvent& e) {
    shell::applyScriptedInput(
        e, {.background = [this] { enterBackground(); },
            .foreground = [this] { enterForeground(); },
            .resize =
                [this](int width, int height) {
                    // A window's new size comes back as its resize event, the player's path; a
                    // headless frame has no events to wait for.
                    if (window_->resize(width, height) && window_->headless()) {
                        applyFrameSize(window_->frameWidth(), window_->frameHeight());
                    }
                },
            .quit = [this] { quit(); },
            .fullScreen = [this] { toggleFullScreen(); }});
}

void Program::applyHost(const HostInput& in) {
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    switch (in.type) {
        case HostInput::Type::Touch:
            dispatcher.queueTouch(in.phase, in.point);
            break;
        case HostInput::Type::Key:
            dispatcher.queueKey(in.key, in.pressed);
            break;
        case HostInput::Type::Background:
            enterBackground();
            break;
        case HostInput::Type::Foreground:
            enterForeground();
            break;
        case HostInput::Type::Quit:
            quit();
            break;
        case HostInput::Type::Resized:
            applyFrameSize(window_->frameWidth(), window_->frameHeight());
            break;
        case HostInput::Type::ToggleFullScreen:
            toggleFullScreen();
            break;
    }
}

void Program::pollWindow() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The window system may have lost the picture: show it again even if
                    // nothing in it moved.
                    window_->renderer().invalidateFrame();
                    break;
                default:
                    break;
            }
        }
        eng::View* view = eng::Director::instance().getOpenGLView();
        for (const HostInput& in : translator_.translate(event, window_->metrics(), view)) {
            applyHost(in);
        }
    }
}

// Sampled by frame, not by the clock: the same run gives the same samples on any machine. A
// window that rested counts past several frames at once; the sample then comes at the first
// frame after it was due.
void Program::traceMemory(int frame) {
    const std::optional<int>& every = options().traceMemoryEvery;
    if (!every || frame < nextMemorySample_) return;
    trace_.memory(residentMemoryKb());
    nextMemorySample_ = frame + *every;
}

void Program::traceSceneChange() {
    sceneTrace_.writeIfChanged(trace_);
}

int Program::run() {
    if (options().traceFile) {
        std::string problem;
        if (!trace_.open(*options().traceFile, &problem)) {
            error("cannot write the trace file '" + *options().traceFile + "': " + problem);
            return 2;
        }
        tracing_ = true;
        // Log lines still reach standard error; the trace gets a copy.
        eng::setLogSink([trace = traceOwner_](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            trace->log(line);
        });
        logSinkSet_ = true;
    }
    for (const auto& note : setup_.notes) eng::log("%s", note.c_str());

    // Before any queue is built (the caches build theirs on first use).
    if (!options().workerThreads) eng::setWorkerThreads(false);
    if (!startSdl()) return 1;
    applyFrameSize(window_->frameWidth(), window_->frameHeight());
    auto& director = eng::Director::instance();
    director.setRenderer(&window_->renderer());
    window_->renderer().useBlendLanes(options().blendLanes);

    auto& files = eng::FileUtils::instance();
    files.setContentRoot(setup_.contentDir.empty() ? "." : setup_.contentDir);
    files.setWritablePath(setup_.writableDir);
    connectObservers();

    HostSettings host;
    host.chinese = setup_.chinese;
    host.openLinks = !headless();
    host.writablePath = files.writablePath();
    host.picturesDir = picturesFolder(processEnv);
    host.showLeaderboards = [this] { LeadersPanel::show(app_->gameState()); };
    host.showNote = [](const std::string& image) { Toast::show(image); };
    host.socialFixtureDir = options().socialFixture;
    // The Java side's answer to a yes in its exit prompt is the quit call.
    host.showExitPrompt = [this] {
        ExitPrompt::ask(app_->gameState(), [] {
            Java_com_Velmora_tools_VelmoraJavaBridge_callFunctionQuit(nullptr, nullptr);
        });
    };
    host_ = std::make_unique<DesktopJavaHost>(std::move(host));

    if (options().seed) setFixedRandomSeed(*options().seed);

    // The audio device opens after the first frame: opening it (and, headless, closing it again,
    // which waits for the audio thread) kept the first frame waiting. What the launch and the
    // first frame ask to play is kept and plays then. The game draws from a generator of its own
    // (boards/Random.h), so a sound server reseeding rand() on connecting deals no other pieces.
    eng::AudioEngine::instance().deferOpening();

    app_ = std::make_unique<AppDelegate>();
    if (options().socialEndpoint) app_->socialClient().setGraphEndpoint(*options().socialEndpoint);
    app_->initGLContextAttrs();
    // A board asked for on the command line fades in from an empty scene: the menu it would
    // leave at once is not built, nor its images decoded, before the first frame.
    if (options().start) app_->setOpensOnMenu(false);
    app_->applicationDidFinishLaunching();
    traceSceneChange();
    host_->reportSocialLogin();

    if (options().start) {
        const char* board = boardName(*options().start);
        if (!startBoard(app_->gameState(), boardMode(*options().start))) {
            error(std::string("cannot start the ") + board + " board: it is not available");
            return 3;
        }
    }

    if (options().autoplay) autoplay_ = std::make_unique<Autoplay>(*options().autoplay);

    const bool limited = options().frames.has_value();
    const double interval = std::max(director.getAnimationInterval(), 1.0 / 240.0);
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // A window whose game has nothing moving sleeps; the step after a rest takes the whole time
    // slept (up to the rest asked for), so that the timer it waited for comes due.
    double rested = 0;
    if (!headless()) {
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent != static_cast<Uint32>(-1)) {
            eng::setMainThreadWakeUp([wakeEvent] {
                SDL_Event wake{};
                wake.type = wakeEvent;
                SDL_PushEvent(&wake);
            });
        }
    }
    for (int frame = 0; !limited || frame < *options().frames; ++frame) {
        trace_.setFrame(frame);
        // The first frame has been presented (a window that rested may count past frame 1 at
        // once); after the opening this does nothing.
        if (frame > 0) eng::AudioEngine::instance().openDeferred();
        for (const InputEvent& e : queue_.take(frame)) {
            applyScripted(e);
            if (quitRequested_) break;
        }
        if (autoplay_ && !quitRequested_) {
            auto look = [this] { return shell::collectState(framesRun_, app_->gameState()); };
            for (const InputEvent& e : autoplay_->eventsFor(frame, look)) applyScripted(e);
        }
        // Headless runs have no window events, but Ctrl+C (SDL's quit event) still ends them.
        pollWindow();
        if (quitRequested_ || director.hasEnded()) break;

        float dt = kFixedStep;
        if (headless()) {
            // A response arrives in the frame after its request, however fast the network is,
            // so a headless run repeats frame for frame. The wait goes in short slices with a
            // look for a quit (SIGTERM, Ctrl+C) between them: a stalled server never holds up
            // the end of a run.
            if (!awaitTransfersOrQuit()) break;
        } else {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
            dt = std::clamp(dt, 0.0f, std::max(kMaxStep, static_cast<float>(rested)));
            last = now;
        }
        rested = 0;
        // What drawing the screen costs, measured on a screen at rest.
        if (options().drawInFull) window_->renderer().invalidateFrame();
        FrameCpuClock frameCpu;
        frameCpu.start(window_->renderer());
        director.step(dt);
        if (auto cost = frameCpu.finish(window_->renderer()); cost && options().traceFrameCpu) {
            trace_.frameCpu(cost->microseconds, cost->pageFaults, cost->drawnInFull);
        }
        ++framesRun_;
        host_->reapChildren();
        traceSceneChange();
        traceMemory(frame);
        if (director.hasEnded()) break;

        if (!headless()) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
            const double due = director.timeUntilDue();
            if (!background_ && due > interval) {
                // Nothing moves and nothing is due for a while: nothing would be drawn, so sleep
                // until input or the next timer. A scripted event waits for its frame, which a
                // rest passes through as the frames it stands for.
                double rest = std::min(due, kLongestRest);
                const int scripted = queue_.nextFrame();
                if (scripted >= 0) rest = std::min(rest, (scripted - frame) * interval);
                if (limited) rest = std::min(rest, (*options().frames - 1 - frame) * interval);
                if (rest - spent > 0.001) {
                    SDL_WaitEventTimeout(nullptr, static_cast<int>((rest - spent) * 1000.0));
                    const double slept =
                        static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
                    rested = slept;
                    // The frames slept through count as run: a run of N frames in a window
                    // lasts N frame times, resting or not.
                    int skipped = std::max(0, static_cast<int>(slept / interval) - 1);
                    if (scripted >= 0) skipped = std::min(skipped, scripted - frame - 1);
                    if (limited) skipped = std::min(skipped, *options().frames - frame - 2);
                    skipped = std::max(0, skipped);
                    frame += skipped;
                    framesRun_ += skipped;
                }
                continue;
            }
            // vsync normally paces the loop; without it (or in the background) wait out the rest.
            double wait = (background_ ? 0.1 : interval) - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    trace_.setFrame(framesRun_);
    if (autoplay_) eng::log("%s", autoplay_->summary().c_str());
    if (queue_.remaining() > 0) {
        eng::log("input: %zu event(s) after the last frame were not delivered", queue_.remaining());
    }
    return finish();
}

int Program::finish() {
    int status = 0;
    if (options().dumpStateFile) {
        std::string problem;
        if (!shell::writeStateDump(shell::collectState(framesRun_, app_->gameState()),
                                   *options().dumpStateFile, &problem)) {
            error("cannot write the state dump '" + *options().dumpStateFile + "': " + problem);
            status = 1;
        }
    }
    if (options().screenshotFile) {
        if (framesRun_ == 0) {
            eng::log("screenshot: no frame was drawn; the image is empty");
        }
        std::vector<uint8_t> png;
        std::string problem = "the frame cannot be encoded";
        if (!eng::encodeImagePng(window_->renderer().readFrame(), png) ||
            !shell::writeOutputFile(
                *options().screenshotFile,
                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), problem)) {
            error("cannot write the screenshot '" + *options().screenshotFile + "': " + problem);
            status = 1;
        }
    }
    return status;
}

void Program::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    auto& director = eng::Director::instance();
    // The game's own shutdown (the board saves, the store closes, audio stops, the scene goes)
    // runs while the trace and the host are still there to hear it; the window closes last.
    if (app_) app_->shutdown();
    director.setRenderer(nullptr);
    eng::KeyValueStore::instance().setFlushListener(nullptr);
    shell::traceAudio(nullptr);
    if (callObserver_ >= 0) eng::JavaBridge::removeCallObserver(callObserver_);
    host_.reset();
    eng::setMainThreadWakeUp(nullptr);
    if (logSinkSet_) eng::setLogSink(nullptr);
    trace_.close();
    // Audio (if the game never started) and drawing go before SDL does.
    eng::AudioEngine::instance().shutdown();
    if (window_ && windowMemory_) windowMemory_->remember(*window_);
    window_.reset();
    app_.reset();
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace

int runProgram(const std::string& programName, const std::vector<std::string>& args) {
    SetupResult prepared = prepareRun(args, programName, processEnv, executableDirectory(),
                                      BRISEL_INSTALLED_CONTENT_DIR);
    switch (prepared.outcome) {
        case SetupOutcome::Done:
            std::fputs(prepared.message.c_str(), stdout);
            return 0;
        case SetupOutcome::Failed:
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName.c_str(),
                         prepared.message.c_str(), programName.c_str());
            return 2;
        case SetupOutcome::Run:
            break;
    }
    // A FIFO whose reader goes away is an output that cannot be written, not the program's end.
    std::signal(SIGPIPE, SIG_IGN);
    // Held until the program has shut down, its store closed; the kernel lets go of it in any
    // case when the process ends.
    DataFolderLock lock;
    if (int status = claimDataFolder(lock, programName, prepared.setup); status != 0) {
        return status;
    }
    // The engine's services for this run, torn down in the shutdown order after the program has
    // shut down (its store closed while the data folder is still held).
    eng::EngineContext engine;
    Program program(programName, std::move(prepared.setup));
    return program.run();
}

}  // namespace desktop
