/*
 * Gives each wanted image its own Decode record, shared between this object and a job on the
 * texture cache's worker. start() posts the jobs, each job fills its record under that record's
 * mutex, and finish() moves the results into the cache in the order asked for. The destructor only
 * flags records as abandoned and does not wait for a decode.
 */
#include "engine/render/ImagesAhead.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

// The mutex guards the flags, the image and the problem text; file and key are set before the job
// is posted and stay unchanged, so they are read without it.
struct ImagesAhead::Decode {
    std::string file;  // as asked for, for the log line
    std::string key;   // full path
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;       // the worker is through with it
    bool abandoned = false;  // not wanted any more: the worker skips it
    std::optional<Image> image;
    std::string problem;
};

namespace {
// A decode always ends; the limit only keeps a worker that never answers from hanging the game.
constexpr auto kLongestWait = std::chrono::seconds(10);
}  // namespace

std::shared_ptr<ImagesAhead> ImagesAhead::start(const std::vector<std::string>& files) {
    TextureCache& cache = TextureCache::instance();
    std::shared_ptr<ImagesAhead> ahead(new ImagesAhead);
    ahead->generation_ = cache.generation_;
    for (const std::string& file : files) {
        std::string key = cache.keyFor(file);
        if (key.empty() || cache.textures_.count(key) || cache.failed_.count(key)) continue;
        bool asked = false;
        for (const auto& decode : ahead->decodes_) asked = asked || decode->key == key;
        if (asked) continue;
        auto decode = std::make_shared<Decode>();
        decode->file = file;
        decode->key = std::move(key);
        ahead->decodes_.push_back(decode);
        // The job holds its own share of the record, which therefore outlives this object if a
        // decode is still running.
        cache.worker_.post([decode] {
            {
                // Held only for the check, not during the decode, so the destructor need not sit
                // one out.
                std::lock_guard lock(decode->mutex);
                if (decode->abandoned) {
                    decode->done = true;
                    return;
                }
            }
            std::string problem;
            std::optional<Image> image = decodeImageFile(decode->key, &problem);
            std::lock_guard lock(decode->mutex);
            decode->image = std::move(image);
            decode->problem = std::move(problem);
            decode->done = true;
            decode->doneChanged.notify_all();
        });
    }
    return ahead;
}

ImagesAhead::~ImagesAhead() {
    for (const auto& decode : decodes_) {
        std::lock_guard lock(decode->mutex);
        decode->abandoned = true;
    }
}

void ImagesAhead::finish() {
    if (finished_) return;
    finished_ = true;
    TextureCache& cache = TextureCache::instance();
    if (generation_ != cache.generation_) return;  // the cache was reset meanwhile
    const bool worker = cache.worker_.hasThread();
    for (const auto& decode : decodes_) {
        std::unique_lock lock(decode->mutex);
        // Without a thread nothing could run the job during the wait, which would last its full
        // limit.
        if (!worker && !decode->done) {
            decode->abandoned = true;  // not run yet: the build decodes it itself
            continue;
        }
        // Returns at once when the decode is done. The limit counts per file: three stuck ones
        // take 30 seconds.
        if (!decode->doneChanged.wait_for(lock, kLongestWait, [&] { return decode->done; })) {
            log("ImagesAhead: the worker has not finished decoding '%s'; the screen decodes it",
                decode->file.c_str());
            decode->abandoned = true;
            continue;
        }
        std::optional<Image> image = std::move(decode->image);
        lock.unlock();
        if (Texture* texture = cache.adoptDecoded(decode->file, decode->key,
                                                  image ? &*image : nullptr, decode->problem)) {
            held_.emplace_back(texture);
        }
    }
    decodes_.clear();
}

}  // namespace eng
