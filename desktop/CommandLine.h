#pragma once
// The program's command line: every option of the desktop program and of its automation
// interface, parsed without side effects so that a bad option stops the run before frame 0.

#include <optional>
#include <string>
#include <vector>

#include "engine/pixels/SoftBlend.h"
#include "engine/sdl/RendererChoice.h"

namespace desktop {

enum class BoardChoice { Classic = 0, Gem = 1, Hex = 2 };

struct Options {
    bool headless = false;
    std::optional<int> frames;  // run exactly this many frames, then end
    int width = 540;            // frame size in device pixels
    int height = 960;
    bool sizeGiven = false;           // --size was given (a remembered window size does not apply)
    std::optional<std::string> lang;  // "en" or "zh"; unset: the locale decides
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::optional<unsigned> seed;
    std::optional<unsigned> autoplay;  // seed of the random player, when it plays
    std::optional<std::string> inputFile;
    std::optional<std::string> traceFile;
    std::optional<int> traceMemoryEvery;  // frames between two "memory" events of the trace
    bool traceFrameCpu = false;           // a "frame-cpu" event for each frame shown
    bool workerThreads = true;            // false: worker queues run on the main thread
    bool drawInFull = false;              // every frame drawn in full, even when nothing moved
    // The blends' instructions: the widest the processor has, or one width (for measuring).
    eng::SoftBlend::Lanes blendLanes = eng::SoftBlend::Lanes::Widest;
    std::optional<std::string> dumpStateFile;
    std::optional<std::string> screenshotFile;
    std::optional<BoardChoice> start;
    std::optional<std::string> socialFixture;   // folder of the social plug-in's answers
    std::optional<std::string> socialEndpoint;  // where profile pictures come from
    eng::RendererPreference renderer =
        eng::RendererPreference::Auto;  // a window's; headless is software
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// args excludes the program name. Accepts "--name value" and "--name=value".
ParseResult parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);

// An address the profile pictures may come from: http:// or https:// and a host, with no white
// space or control characters.
bool isPictureEndpoint(const std::string& address);

// Board mode number of a choice (0 classic, 1 gem, 2 hexagonal) and its scene name.
int boardMode(BoardChoice choice);
const char* boardName(BoardChoice choice);

}  // namespace desktop
