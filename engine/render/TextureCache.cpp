#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <memory>

#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/render/Texture.h"

namespace eng {

TextureCache& TextureCache::instance() {
    return EngineContext::current().service<TextureCache>(
        EngineService::TextureCache, [] { return new TextureCache; },
        [](TextureCache& cache) { cache.reset(); }, [](TextureCache* cache) { delete cache; });
}

// SDL keeps per-thread data (its error text) that only it can free for a thread it did not start.
TextureCache::TextureCache() : worker_([] { SDL_TLSCleanup(); }) {
    // Built before us, so destroyed after the worker is joined (the queue itself sees to the
    // main-thread queue and the log).
    FileUtils::instance();
    // SDL works out the processor's features on the first call that needs them, without a lock,
    // publishing them bit by bit: a second thread asking meanwhile keeps a partial answer for
    // good. Decoding on the worker asks (its pixel conversions pick their code by them), and so
    // does opening audio on the main thread, whose converters then stay missing for the whole run
    // ("No conversion from source format to float available"). Asked here, on the main thread,
    // before the worker is handed any image.
    SDL_HasSSE2();
}

TextureCache::~TextureCache() = default;

std::string TextureCache::keyFor(const std::string& file) const {
    if (file.empty()) return {};
    return FileUtils::instance().fullPathForFilename(file);
}

Texture* TextureCache::addImage(const std::string& file) {
    std::string key = keyFor(file);
    if (key.empty()) {
        log("TextureCache: image '%s' not found", file.c_str());
        return nullptr;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;
    std::string problem;
    ++decodedByAddImage_;
    std::optional<Image> image = decodeImageFile(key, &problem);
    if (!image) {
        failed_.insert(key);
        log("TextureCache: cannot decode image '%s' (%s): %s", file.c_str(), key.c_str(),
            problem.c_str());
        return nullptr;
    }
    Texture* texture = Texture::create(std::move(*image), key);
    if (!texture) return nullptr;
    textures_[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& file, std::function<void(Texture*)> callback) {
    Job job;
    job.file = file;
    job.key = keyFor(file);
    job.decode = !job.key.empty() && textures_.find(job.key) == textures_.end() &&
                 failed_.count(job.key) == 0;
    job.callback = std::move(callback);
    job.generation = generation_;
    ++pendingAsync_;
    // Every request passes through the worker, even the ones with nothing to decode, so the
    // answers keep the order of the requests.
    worker_.post([this, job = std::move(job)]() mutable { decodeOnWorker(std::move(job)); });
}

void TextureCache::decodeOnWorker(Job job) {
    auto image = std::make_shared<std::optional<Image>>();
    auto problem = std::make_shared<std::string>();
    if (job.decode) *image = decodeImageFile(job.key, problem.get());
    auto shared = std::make_shared<Job>(std::move(job));
    postToMainThread([this, shared, image, problem] {
        if (shared->generation != generation_) return;  // asked before a reset
        bool decoded = shared->decode;
        Image* result = image->has_value() ? &**image : nullptr;
        shared->problem = std::move(*problem);
        finishAsync(*shared, decoded, result);
    });
}

Texture* TextureCache::adoptDecoded(const std::string& file, const std::string& key, Image* image,
                                    const std::string& problem) {
    if (auto it = textures_.find(key); it != textures_.end()) {
        return it->second.get();  // loaded meanwhile (or before): share it
    }
    if (image) {
        Texture* texture = Texture::create(std::move(*image), key);
        if (texture) textures_[key] = texture;
        return texture;
    }
    if (failed_.insert(key).second) {
        log("TextureCache: cannot decode image '%s' (%s): %s", file.c_str(), key.c_str(),
            problem.c_str());
    }
    return nullptr;
}

void TextureCache::finishAsync(const Job& job, bool decoded, Image* image) {
    --pendingAsync_;
    Texture* texture = nullptr;
    if (job.key.empty()) {
        log("TextureCache: image '%s' not found", job.file.c_str());
    } else if (decoded) {
        texture = adoptDecoded(job.file, job.key, image, job.problem);
    } else if (auto it = textures_.find(job.key); it != textures_.end()) {
        texture = it->second.get();  // loaded at request time: share it
    } else if (failed_.count(job.key)) {
        // Failed before: not decoded again.
    } else {
        // Was loaded at request time but removed since: load it now.
        texture = addImage(job.file);
    }
    if (job.callback) job.callback(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    std::string key = keyFor(file);
    if (key.empty()) return nullptr;
    it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (key.empty() || !texture) return;
    textures_[key] = texture;
}

void TextureCache::removeTexture(Texture* texture) {
    std::erase_if(textures_, [texture](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& file) {
    if (textures_.erase(file)) return;
    std::string key = keyFor(file);
    if (!key.empty()) textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reset() {
    // Answers already handed to the main thread are recognised by their generation and dropped.
    worker_.discardPending();
    ++generation_;
    pendingAsync_ = 0;
    decodedByAddImage_ = 0;
    textures_.clear();
    failed_.clear();
}

}  // namespace eng
