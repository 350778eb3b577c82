/*
 * Keeps chunks in one map keyed by path and pitch in hundredths. get() fills it on demand,
 * decoding the file under key 100 and deriving other pitches from that entry, while adopt()
 * inserts a chunk decoded elsewhere. Stored chunks are freed through release(), which halts their
 * channels first.
 */
#include "engine/audio/SoundCache.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerLibrary.h"
#include "engine/audio/PitchShift.h"

namespace eng {

int SoundCache::pitchKey(float pitch) {
    // A pitch of 1.004 gives 100 and shares the original; 1.006 gives 101 and gets its own chunk.
    return static_cast<int>(std::lround(pitch * 100.0f));
}

Mix_Chunk* SoundCache::get(const std::string& path, float pitch, std::string& problem) {
    const int key = pitchKey(pitch);
    auto found = entries_.find({path, key});
    if (found != entries_.end()) return found->second.chunk;

    if (key == 100) {
        Mix_Chunk* chunk = mixer().LoadWAV(path.c_str());
        if (!chunk) {
            problem = Mix_GetError();
            return nullptr;
        }
        entries_[{path, key}].chunk = chunk;
        return chunk;
    }
    // This call has key 100, so the recursion goes one level deep and leaves the original cached.
    Mix_Chunk* original = get(path, 1.0f, problem);
    if (!original) return nullptr;
    if (output_.format != AUDIO_S16SYS || output_.channels <= 0) {
        // Only 16-bit output is resampled; other formats play at their own pitch.
        return original;
    }
    // alen counts bytes: 4000 bytes of 16-bit stereo are 4000 / (2 * 2) = 1000 frames.
    const size_t frames =
        original->alen / (sizeof(int16_t) * static_cast<size_t>(output_.channels));
    Entry entry;
    entry.samples = resampleForPitch(reinterpret_cast<const int16_t*>(original->abuf), frames,
                                     output_.channels, key / 100.0);
    if (entry.samples.empty()) return original;
    // The samples reach their final place before the chunk is made, because QuickLoad_RAW points
    // into the buffer without copying it.
    auto& stored = entries_[{path, key}] = std::move(entry);
    stored.chunk =
        mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.samples.data()),
                              static_cast<Uint32>(stored.samples.size() * sizeof(int16_t)));
    if (!stored.chunk) {
        entries_.erase({path, key});
        return original;
    }
    return stored.chunk;
}

bool SoundCache::has(const std::string& path) const {
    return entries_.count({path, 100}) != 0;
}

void SoundCache::adopt(const std::string& path, Mix_Chunk* chunk) {
    if (!chunk) return;
    auto [it, added] = entries_.try_emplace({path, 100});
    if (added) {
        it->second.chunk = chunk;
    } else {
        mixer().FreeChunk(chunk);  // nothing plays it yet
    }
}

void SoundCache::release(Entry& entry) {
    if (!entry.chunk) return;
    // Passing -1 only asks for the channel count and changes nothing.
    for (int channel = 0, count = mixer().AllocateChannels(-1); channel < count; ++channel) {
        if (mixer().GetChunk(channel) == entry.chunk) mixer().HaltChannel(channel);
    }
    mixer().FreeChunk(entry.chunk);
    entry.chunk = nullptr;
}

void SoundCache::unload(const std::string& path) {
    // Resampled chunks point into their own samples, so the order of freeing does not matter.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.first == path) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundCache::clear() {
    // The destructor comes here even with no entries, so the mixer table must still be loaded
    // then.
    mixer().HaltChannel(-1);
    for (auto& [key, entry] : entries_) release(entry);
    entries_.clear();
}

}  // namespace eng
