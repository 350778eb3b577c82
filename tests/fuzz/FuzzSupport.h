#pragma once
// Shared by the fuzz targets: the engine pointed at the game's content with the game's search
// folders, log lines swallowed (a fuzzer feeds broken input on purpose, and the lines would cost
// more than the reading), and a private scratch folder for inputs that must arrive as files.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace fuzzsupport {

inline std::string& scratchRoot() {
    static std::string root;
    return root;
}

// Once per process: content root, search folders as the game sets them, writable scratch
// folder, silent log. Answers the scratch folder.
inline const std::string& setUpEngine() {
    static const std::string scratch = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::string dir = pattern;
        scratchRoot() = dir;
        std::filesystem::create_directories(dir + "/input");
        eng::FileUtils& files = eng::FileUtils::instance();
        files.setContentRoot(BRISEL_CONTENT_DIR);
        // The scratch folder's "input" comes first, so a file written there wins over content.
        files.setSearchPaths({dir + "/input", "data", "gameui", "sound", "snd", "loading", "rate",
                              "common", "ui_en"});
        files.setWritablePath(dir + "/writable");
        eng::setLogSink([](const std::string&) {});
        // The scratch folder goes when the process ends, however the fuzzer ends it.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchRoot(), ec);
        });
        return dir;
    }();
    return scratch;
}

// Writes the bytes as `name` in the scratch input folder (found first by the search folders).
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = setUpEngine() + "/input/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// What an input built and dropped goes when the frame would end.
inline void endFrame() {
    eng::AutoreleasePool::instance().drain();
}

}  // namespace fuzzsupport
