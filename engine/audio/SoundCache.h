#pragma once
// Decoded sound effects by file path and pitch. The chunk at pitch 1 is the file decoded into the
// device's format; other pitches are resampled from it once and kept too.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace eng {

class SoundCache {
public:
    explicit SoundCache(const OutputFormat& output) : output_(output) {}
    ~SoundCache() { clear(); }
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;

    // The decoded effect at that pitch; null when the file cannot be decoded, with the reason.
    Mix_Chunk* get(const std::string& path, float pitch, std::string& problem);
    // Whether the file is decoded (at pitch 1).
    bool has(const std::string& path) const;
    // Takes a chunk of the file at pitch 1 decoded elsewhere (on a worker); freed at once when the
    // file is decoded already.
    void adopt(const std::string& path, Mix_Chunk* chunk);
    // Frees every pitch of the file, first stopping the channels that play one of them.
    void unload(const std::string& path);
    void clear();

    // Pitches are kept to the hundredth, so near-equal requests share one chunk.
    static int pitchKey(float pitch);

private:
    struct Entry {
        Mix_Chunk* chunk = nullptr;
        std::vector<int16_t> samples;  // owns the data of a resampled chunk
    };
    void release(Entry& entry);

    OutputFormat output_;
    std::map<std::pair<std::string, int>, Entry> entries_;
};

}  // namespace eng
