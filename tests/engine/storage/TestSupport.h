/*
 * Gives a test scratch files on disk and diverts the engine's log lines into memory. Both classes
 * hold what they take for their own lifetime: the constructor makes the directory or installs the
 * sink, the destructor removes or restores it, and copying is deleted so that this happens once.
 * The two free functions move whole files as raw bytes, without newline translation.
 */
#pragma once
// Small helpers shared by the service tests: a temporary directory removed afterwards, and a
// log capture that collects the engine's log lines while it lives.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brisel-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer of a local string; on
        // failure path_ stays empty and the destructor removes nothing.
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Collects log lines (from any thread) instead of printing them.
class LogCapture {
public:
    LogCapture() {
        // The sink captures a raw `this`, so the destructor must put the previous sink back before
        // the members go. Nested captures therefore have to end in reverse order.
        previous_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines containing every one of the pieces.
    int count(const std::vector<std::string>& pieces) const {
        // Searches a copy, so the mutex is not held while matching. An empty list of pieces
        // matches every line.
        auto all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
            return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) {
                return l.find(p) != std::string::npos;
            });
        }));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    eng::LogSink previous_;
};

}  // namespace testing_support
