/*
 * Keeps an image's pixels under a version number drawn from one shared counter, beside a list of
 * renderer copies keyed by owner. New pixels change only the number; a renderer finds out by
 * comparing it with the version stored beside its handle. Destruction passes the remaining handles
 * to their release functions.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
// The first number given is 1, so the 0 that getBackendVersion answers for an unknown owner marks
// no real pixels.
unsigned nextVersion() {
    static std::atomic<unsigned> last{0};
    return ++last;
}
}  // namespace

Texture* Texture::create(Image image, const std::string& path) {
    if (image.empty()) return nullptr;
    auto* texture = new Texture();
    texture->image_ = std::move(image);
    texture->path_ = path;
    texture->version_ = nextVersion();
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    std::vector<Attachment> attachments;
    // Emptied first, so a release that calls back into this texture cannot change the list being
    // walked.
    attachments.swap(attachments_);
    for (auto& a : attachments) {
        if (a.release) a.release(a.handle);
    }
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    version_ = nextVersion();
    opaque_ = -1;
}

bool Texture::isOpaque() const {
    if (opaque_ < 0) {
        opaque_ = 1;
        // Alpha is every fourth byte: for two pixels, bytes 3 and 7 are read.
        for (std::size_t i = 3; i < image_.pixels.size(); i += 4) {
            if (image_.pixels[i] != 255) {
                opaque_ = 0;
                break;
            }
        }
    }
    return opaque_ == 1;
}

void* Texture::getBackendHandle(const void* owner) const {
    for (const auto& a : attachments_) {
        if (a.owner == owner) return a.handle;
    }
    return nullptr;
}

unsigned Texture::getBackendVersion(const void* owner) const {
    for (const auto& a : attachments_) {
        if (a.owner == owner) return a.version;
    }
    return 0;
}

void Texture::setBackendHandle(const void* owner, void* handle, unsigned version,
                               std::function<void(void*)> release) {
    for (auto& a : attachments_) {
        if (a.owner == owner) {
            // The old handle is overwritten without a call to its release, so the owner must have
            // freed it.
            a.handle = handle;
            a.version = version;
            a.release = std::move(release);
            return;
        }
    }
    attachments_.push_back({owner, handle, version, std::move(release)});
}

void Texture::detachBackend(const void* owner) {
    std::erase_if(attachments_, [owner](const Attachment& a) { return a.owner == owner; });
}

}  // namespace eng
