#include "engine/render/Texture.h"

#include <algorithm>

namespace eng {

Texture* Texture::create(Image image, const std::string& path) {
    if (image.empty()) return nullptr;
    auto* texture = new Texture();
    texture->image_ = std::move(image);
    texture->path_ = path;
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    std::vector<Attachment> attachments;
    attachments.swap(attachments_);
    for (auto& a : attachments) {
        if (a.release) a.release(a.handle);
    }
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    ++version_;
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
