#pragma once
// One texture per image file, shared. Names are resolved through FileUtils' search paths; the
// same full path gives the same Texture.
//
// addImageAsync decodes on one worker thread; callbacks run on the main thread (at the start
// of a frame) in the order the requests were made. A file that cannot be read or decoded gets a
// log line and a null texture; it is not decoded again until reset().

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/RefPtr.h"
#include "engine/base/WorkerQueue.h"
#include "engine/image/Image.h"

namespace eng {

class Texture;

class TextureCache {
public:
    static TextureCache& instance();
    ~TextureCache();

    // Null, with a log line, when the file cannot be read or decoded.
    Texture* addImage(const std::string& file);
    void addImageAsync(const std::string& file, std::function<void(Texture*)> callback);
    // Null when not loaded.
    Texture* getTextureForKey(const std::string& file) const;
    // Puts a texture under a key of the caller's (e.g. a rendered image).
    void addTexture(const std::string& key, Texture* texture);

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& file);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t textureCount() const { return textures_.size(); }
    // Async requests not yet answered.
    int pendingAsyncCount() const { return pendingAsync_; }
    // Images addImage has decoded itself, on the caller's thread, since the last reset: what a
    // screen's build decoded on its frame (for tests and measuring).
    int decodedByAddImage() const { return decodedByAddImage_; }

    // For tests: no textures, and the async requests not yet answered dropped (their callbacks
    // never run).
    void reset();

private:
    friend class ImagesAhead;  // decodes ahead on the worker and fills the cache
    TextureCache();
    struct Job {
        std::string file;  // as asked for, for the log line
        std::string key;   // full path; empty when the file was not found
        bool decode;       // false when the texture was already loaded
        std::function<void(Texture*)> callback;
        unsigned generation = 0;  // answered only while it is still the cache's
        std::string problem;      // why the decode failed
    };
    void finishAsync(const Job& job, bool decoded, Image* image);
    // The texture of a file decoded off the main thread (`image`, or null with the `problem`
    // when it could not be): the one already cached under `key` if another load got there
    // first, else a new one cached; a failure is remembered and logged once.
    Texture* adoptDecoded(const std::string& file, const std::string& key, Image* image,
                          const std::string& problem);
    std::string keyFor(const std::string& file) const;
    void decodeOnWorker(Job job);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    // Files that could not be decoded: asked for again, they answer null at once, without a new
    // decode or log line (a sprite may ask every frame). reset() forgets them.
    std::unordered_set<std::string> failed_;
    int pendingAsync_ = 0;
    int decodedByAddImage_ = 0;
    unsigned generation_ = 0;  // one more at every reset

    // Last, so it is joined before the textures go.
    WorkerQueue worker_;
};

}  // namespace eng
