/*
 * Turns the program's arguments into an Options value or one error text. parseCommandLine splits
 * an argument into a name and an optional value, looks the name up in the kOptions table to learn
 * whether it takes a value, and hands both to apply, which checks the value and stores it. The
 * first error ends the loop. Rules that tie two options together are applied only after it, when
 * the order of the arguments no longer matters.
 */
#include "desktop/CommandLine.h"

#include "shell/InputScript.h"
#include "shell/OptionValues.h"

namespace desktop {

namespace {

enum class Kind { Flag, Value };

struct OptionSpec {
    const char* name;
    Kind kind;
};

// Decides which names are accepted and whether a value follows. A name added here needs its own
// branch in apply, whose last branch treats what is left as a path and stores only the names it
// lists.
constexpr OptionSpec kOptions[] = {
    {"--headless", Kind::Flag},
    {"--help", Kind::Flag},
    {"-h", Kind::Flag},
    {"--version", Kind::Flag},
    {"--frames", Kind::Value},
    {"--size", Kind::Value},
    {"--lang", Kind::Value},
    {"--data-dir", Kind::Value},
    {"--content", Kind::Value},
    {"--seed", Kind::Value},
    {"--input", Kind::Value},
    {"--trace", Kind::Value},
    {"--dump-state", Kind::Value},
    {"--screenshot", Kind::Value},
    {"--start", Kind::Value},
    {"--social-fixture", Kind::Value},
    {"--social-endpoint", Kind::Value},
    {"--autoplay", Kind::Value},
    {"--renderer", Kind::Value},
    {"--trace-memory", Kind::Value},
    {"--trace-frame-cpu", Kind::Flag},
    {"--no-worker-threads", Kind::Flag},
    {"--draw-in-full", Kind::Flag},
    {"--blend-width", Kind::Value},
};

const OptionSpec* findOption(const std::string& name) {
    for (const auto& spec : kOptions) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Applies one option with its value; answers an error text, empty when good.
std::string apply(Options& o, const std::string& name, const std::string& value) {
    auto bad = [&](const char* expected) {
        return "bad value '" + value + "' for " + name + ": expected " + expected;
    };
    if (name == "--headless") {
        o.headless = true;
    } else if (name == "--help" || name == "-h") {
        // Only sets the flag: the parsing goes on, so a bad option after --help still ends in an
        // error.
        o.help = true;
    } else if (name == "--version") {
        o.version = true;
    } else if (name == "--frames") {
        std::optional<int> frames = shell::readCount(value);
        if (!frames) return bad("a whole number of frames, 0 or more");
        o.frames = *frames;
    } else if (name == "--size") {
        std::optional<shell::FrameSizeValue> size = shell::readFrameSize(value);
        if (!size) return bad("WIDTHxHEIGHT in device pixels, each 1 to 8192, e.g. 540x960");
        o.width = size->width;
        o.height = size->height;
        o.sizeGiven = true;
    } else if (name == "--lang") {
        if (!shell::readChinese(value)) return bad("en or zh");
        o.lang = value;
    } else if (name == "--seed") {
        std::optional<unsigned> seed = shell::readSeed(value);
        if (!seed) return bad("a whole number from 0 to 4294967295");
        o.seed = *seed;
    } else if (name == "--trace-memory") {
        std::optional<int> every = shell::readCount(value);
        // A count of 0 is good for --frames but is no interval between two events, so it is
        // refused here.
        if (!every || *every < 1) return bad("a whole number of frames, 1 or more");
        o.traceMemoryEvery = *every;
    } else if (name == "--trace-frame-cpu") {
        o.traceFrameCpu = true;
    } else if (name == "--no-worker-threads") {
        o.workerThreads = false;
    } else if (name == "--draw-in-full") {
        o.drawInFull = true;
    } else if (name == "--blend-width") {
        using Lanes = eng::SoftBlend::Lanes;
        if (value == "widest") {
            o.blendLanes = Lanes::Widest;
        } else if (value == "pixel") {
            o.blendLanes = Lanes::OnePixel;
        } else if (value == "128") {
#if defined(__aarch64__) || defined(__ARM_NEON)
            // The same word picks the 128-bit instructions of the processor family the program is
            // built for, so one script can pass 128 on either.
            o.blendLanes = Lanes::Neon;
#else
            o.blendLanes = Lanes::Sse2;
#endif
        } else if (value == "256") {
            o.blendLanes = Lanes::Avx2;
        } else {
            return bad("widest, pixel, 128 or 256");
        }
    } else if (name == "--autoplay") {
        std::optional<unsigned> seed = shell::readSeed(value);
        if (!seed) return bad("a whole number from 0 to 4294967295");
        o.autoplay = *seed;
    } else if (name == "--start") {
        std::optional<int> board = shell::readBoardName(value);
        if (!board) return bad("classic, gem or hex");
        // The cast has no range check: it relies on readBoardName numbering the boards as
        // BoardChoice does, 0 classic, 1 gem, 2 hex.
        o.start = static_cast<BoardChoice>(*board);
    } else if (name == "--renderer") {
        if (value == "auto") {
            o.renderer = eng::RendererPreference::Auto;
        } else if (value == "software") {
            o.renderer = eng::RendererPreference::Software;
        } else if (value == "accelerated") {
            o.renderer = eng::RendererPreference::Accelerated;
        } else {
            return bad("auto, software or accelerated");
        }
    } else if (name == "--social-endpoint") {
        if (!isPictureEndpoint(value)) return bad("an http:// or https:// address");
        // The picture path is appended: "<endpoint>/<id>/picture?type=square".
        std::string endpoint = value;
        while (endpoint.back() == '/') endpoint.pop_back();
        o.socialEndpoint = endpoint;
    } else {
        // The remaining options are all paths. Only emptiness is refused, as in "--trace=";
        // whether the file or folder exists is not looked at here.
        if (value.empty()) return bad("a path");
        if (name == "--social-fixture") o.socialFixture = value;
        if (name == "--data-dir") o.dataDir = value;
        if (name == "--content") o.contentDir = value;
        if (name == "--input") o.inputFile = value;
        if (name == "--trace") o.traceFile = value;
        if (name == "--dump-state") o.dumpStateFile = value;
        if (name == "--screenshot") o.screenshotFile = value;
    }
    return {};
}

}  // namespace

bool isPictureEndpoint(const std::string& address) {
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative,
    // compare below the space and be refused. As it is, non-ASCII bytes pass.
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (address.rfind(prefix, 0) == 0) {
            const std::string rest = address.substr(prefix.size());
            return !rest.empty() && rest[0] != '/';
        }
    }
    return false;
}

// On an error the options read so far stay in the result, so a caller must look at ok() before
// using them. A repeated option is applied again, and the last value wins: "--seed 1 --seed 2"
// gives 2.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only: "--input=a=b" gives the name "--input" and the
        // value "a=b". A single-dash word is left whole, so "-h=1" is looked up as it stands and
        // not found.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* spec = findOption(name);
        if (!spec) {
            result.error = arg.rfind('-', 0) == 0 ? "unknown option '" + name + "'"
                                                  : "unexpected argument '" + arg + "'";
            return result;
        }
        std::string value;
        if (spec->kind == Kind::Flag) {
            // Tests for presence, not content: "--headless=" carries an inline value, though an
            // empty one, and is refused.
            if (inlineValue) {
                result.error = "option '" + name + "' takes no value";
                return result;
            }
        } else if (inlineValue) {
            // The joined form takes the value as written, so it can pass one that starts with
            // "--", such as "--trace=--log"; as a separate argument that would count as the next
            // option.
            value = *inlineValue;
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // A following option means the value was forgotten ("--input --trace t.log").
            value = args[++i];
        } else {
            result.error = "option '" + name + "' needs a value";
            return result;
        }
        if (std::string error = apply(result.options, name, value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    // The random player's seed also deals the pieces unless --seed says otherwise, so that the
    // same --autoplay seed plays the same game.
    Options& o = result.options;
    // Waiting until after the loop makes both orders equal: "--autoplay 7" alone gives seed 7,
    // while "--autoplay 7 --seed 3" keeps 3 either way round. The test is for presence, so a given
    // seed of 0 counts too.
    if (o.autoplay && !o.seed) o.seed = o.autoplay;
    // Checked here since --trace may come after the option that needs it. When both messages
    // apply, the second replaces the first.
    if (o.traceMemoryEvery && !o.traceFile) result.error = "--trace-memory needs --trace";
    if (o.traceFrameCpu && !o.traceFile) result.error = "--trace-frame-cpu needs --trace";
    return result;
}

// Written by hand and not drawn from kOptions, so an option added, removed or given another
// default has to be changed here as well.
std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Brisel Puzzle: drag pieces onto the board, fill lines to clear them.\n"
           "\n"
           "  --start classic|gem|hex  open that board right after the launch\n"
           "  --lang en|zh             language of the texts (default: from LANG/LC_ALL)\n"
           "  --size WxH               frame size in device pixels (default 540x960)\n"
           "  --data-dir DIR           where the game stores its records\n"
           "                           (default $XDG_DATA_HOME/briselpuzzle)\n"
           "  --content DIR            content folder (default: found next to the program)\n"
           "  --renderer auto|software|accelerated\n"
           "                           how a window draws (default auto: the cheaper one\n"
           "                           here, software when OpenGL is itself in software)\n"
           "  --help, -h               this text\n"
           "  --version                the program's version\n"
           "\n"
           "Automation (see docs/automation.md):\n"
           "  --headless               no window: draw into memory, dummy audio\n"
           "  --frames N               run exactly N frames of 1/60 s, then end\n"
           "  --seed S                 fixed random seed\n"
           "  --input FILE             replay input: one event a line, e.g. '12 down 360 300'\n"
           "  --trace LOG              write sounds, music, scenes, platform calls, log lines\n"
           "                           as JSON lines\n"
           "  --trace-memory N         every N frames, write the resident memory into the trace\n"
           "  --trace-frame-cpu        write each shown frame's main-thread CPU time into the\n"
           "                           trace\n"
           "  --no-worker-threads      decode images, animations and sounds on the main thread\n"
           "                           at the start of each frame, as the browser page does\n"
           "  --draw-in-full           draw every frame in full, even when nothing moved (for\n"
           "                           measuring what drawing a screen costs)\n"
           "  --blend-width W          the blends' instructions: widest (the default), pixel\n"
           "                           (one at a time), 128 or 256 bits (for measuring; a\n"
           "                           width the processor lacks leaves the widest)\n"
           "  --dump-state OUT         write the state at the end of the run as JSON\n"
           "  --screenshot PNG         save the last frame as a PNG image\n"
           "  --social-fixture DIR     play a logged-in social plug-in that answers each\n"
           "                           request with DIR/<code>.json\n"
           "  --social-endpoint URL    fetch profile pictures from URL/<id>/picture?type=square\n"
           "  --autoplay S             a random player (seed S, also the game's seed unless\n"
           "                           --seed is given) plays every board in turn:\n"
           "                           drags pieces, answers the screens, pauses, leaves\n";
}

int boardMode(BoardChoice choice) {
    return static_cast<int>(choice);
}

const char* boardName(BoardChoice choice) {
    switch (choice) {
        case BoardChoice::Classic:
            return "classic";
        case BoardChoice::Gem:
            return "gem";
        case BoardChoice::Hex:
            return "hex";
    }
    // Reached only by a number cast from outside the enum. With no default label above, a compiler
    // that checks enum switches can point out a board added without a name.
    return "classic";
}

}  // namespace desktop
