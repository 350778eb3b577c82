#include "state/AsynAddImage.h"

#include "engine/render/TextureCache.h"

AsynAddImage* AsynAddImage::getInstance() {
    static AsynAddImage* instance = new AsynAddImage();
    return instance;
}

void AsynAddImage::addImage(const char* path, PixelFormat /*format*/) {
    if (loading_ || path == nullptr) return;
    imagePaths_.emplace_back(path);
}

void AsynAddImage::startLoad() {
    if (imagePaths_.empty()) return;
    currentIndex_ = 0;
    loading_ = true;
    requestCurrent();
}

void AsynAddImage::onLoad(eng::Texture* texture) {
    if (texture) warmed_.emplace_back(texture);
    // A failed load is answered like any other: go on with the next path.
    ++currentIndex_;
    if (currentIndex_ < static_cast<int>(imagePaths_.size())) {
        requestCurrent();
        return;
    }
    loading_ = false;
    clearLoadqueue();
}

void AsynAddImage::clearLoadqueue() {
    currentIndex_ = 0;
    imagePaths_.clear();
}

void AsynAddImage::requestCurrent() {
    // The instance is never destroyed, so the call-back may hold it.
    eng::TextureCache::instance().addImageAsync(imagePaths_[currentIndex_],
                                                [this](eng::Texture* texture) { onLoad(texture); });
}
