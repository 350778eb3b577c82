#include "shell/TraceWriter.h"

#include <cmath>

namespace shell {

bool TraceWriter::open(const std::string& path, std::string* problem) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string why;
    // The new file takes the path at once: the trace is there to read while the run goes on.
    if (!out_.open(path, why) || !out_.publish(why)) {
        out_.abandon();
        if (problem) *problem = why;
        return false;
    }
    return true;
}

bool TraceWriter::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_.isOpen();
}

void TraceWriter::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string ignored;
    if (out_.isOpen()) out_.finish(ignored);
}

void TraceWriter::write(const std::string& event, const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json line;
    line["frame"] = frame_.load();
    line["event"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) line[key] = value;
    }
    // Invalid UTF-8 (a file name, a log line) is replaced rather than stopping the trace.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_.isOpen()) return;
    // Written line by line, unbuffered, so that the trace is whole up to the last event even
    // after a crash.
    text += '\n';
    out_.write(text);
}

void TraceWriter::sound(const std::string& file) {
    write("sound", {{"file", file}});
}

void TraceWriter::music(const std::string& file, bool loop) {
    write("music", {{"file", file}, {"loop", loop}});
}

void TraceWriter::musicStop() {
    write("music-stop");
}

void TraceWriter::volume(const std::string& which, double value) {
    // Volumes are floats; three decimals keep 0.3 from reading 0.30000001192092896.
    write("volume", {{"which", which}, {"value", std::round(value * 1000.0) / 1000.0}});
}

void TraceWriter::platform(const std::string& classPath, const std::string& method,
                           const nlohmann::json& args) {
    write("platform", {{"class", classPath}, {"method", method}, {"args", args}});
}

void TraceWriter::scene(const std::string& name) {
    write("scene", {{"name", name}});
}

void TraceWriter::storeFlush(const std::vector<std::pair<std::string, std::string>>& recordsHex) {
    if (recordsHex.empty()) {
        write("store-flush");
        return;
    }
    nlohmann::ordered_json records = nlohmann::ordered_json::object();
    for (const auto& [key, hex] : recordsHex) records[key] = hex;
    write("store-flush", {{"records", records}});
}

void TraceWriter::log(const std::string& text) {
    write("log", {{"text", text}});
}

void TraceWriter::lifecycle(const std::string& state) {
    write("lifecycle", {{"state", state}});
}

void TraceWriter::memory(long residentKb) {
    write("memory", {{"residentKb", residentKb}});
}

void TraceWriter::frameCpu(long microseconds, long pageFaults, bool drawnInFull) {
    write("frame-cpu", {{"us", microseconds}, {"faults", pageFaults}, {"full", drawnInFull}});
}

}  // namespace shell
