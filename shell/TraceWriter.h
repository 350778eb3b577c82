#pragma once
// The run's trace: one JSON object a line, written as things happen, each tagged with the frame
// in which it happened. Safe to call from any thread (log lines may come from workers).

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "shell/OutputFile.h"

namespace shell {

class TraceWriter {
public:
    // Starts the trace at the path as a new file (or into a device or FIFO; see OutputFile.h),
    // which a reader can follow as it grows; answers false (and leaves the trace closed, with the
    // reason in `problem` when given) when it cannot.
    bool open(const std::string& path, std::string* problem = nullptr);
    bool isOpen() const;
    void close();

    void setFrame(int frame) { frame_.store(frame); }
    int frame() const { return frame_.load(); }

    void sound(const std::string& file);
    void music(const std::string& file, bool loop);
    void musicStop();
    void volume(const std::string& which, double value);  // which: "music" or "effects"
    void platform(const std::string& classPath, const std::string& method,
                  const nlohmann::json& args);
    void scene(const std::string& name);
    // The stored records as just written: key -> bytes in hexadecimal, for the keys present.
    void storeFlush(const std::vector<std::pair<std::string, std::string>>& recordsHex = {});
    void log(const std::string& text);
    void lifecycle(const std::string& state);  // "background", "foreground", "quit"
    void memory(long residentKb);
    void frameCpu(long microseconds, long pageFaults, bool drawnInFull);

    // One line {"frame":F,"event":event, ...fields}; fields must be an object (or null).
    void write(const std::string& event, const nlohmann::ordered_json& fields = {});

private:
    mutable std::mutex mutex_;
    OutputFile out_;
    std::atomic<int> frame_{0};
};

}  // namespace shell
