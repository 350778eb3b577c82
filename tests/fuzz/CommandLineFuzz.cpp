// Command line: any bytes as the program's arguments, split at each zero byte (as argv arrives),
// parsed, and the usage text made when the parse asks for it.

#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    desktop::ParseResult result = desktop::parseCommandLine(args);
    if (result.ok()) {
        if (result.options.help) desktop::usageText("briselpuzzle");
        if (result.options.start) {
            desktop::boardMode(*result.options.start);
            desktop::boardName(*result.options.start);
        }
    }
    return 0;
}
