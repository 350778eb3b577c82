// Replay-input parser: any bytes as an input file, then its events handed out frame by frame as
// the program does.

#include <string>

#include "fuzz/FuzzSupport.h"
#include "shell/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shell::InputScript script =
        shell::parseInputScript(std::string(fuzzsupport::textOf(data, size)), "fuzz.txt");
    if (script.ok()) {
        int last = script.events.empty() ? 0 : script.events.back().frame;
        shell::InputQueue queue(script.events);
        // Frames far apart are taken in one go, as a run that ends early would.
        for (int frame = 0; frame <= last && queue.remaining() > 0 && frame < 10000; ++frame) {
            for (const auto& event : queue.take(frame)) shell::inputKindName(event.kind);
        }
        queue.take(last);
    }
    return 0;
}
