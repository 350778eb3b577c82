/*
 * Shows one image that can be swapped at run time: loadTexture stores the new texture and lets
 * adaptSize copy its size, unless setContentSize has fixed the size through customSize_, in which
 * case draw stretches the image.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Texture.h"

namespace eng::ui {

ImageView* ImageView::create(const std::string& file) {
    return createObject<ImageView>(file);
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool ImageView::init(const std::string& file) {
    if (!ImageView::init()) return false;
    loadTexture(file);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType) {
    file_ = file;
    texture_ = loadImage(file, "ImageView", getName());
    adaptSize();
}

void ImageView::setContentSize(const Size& size) {
    customSize_ = true;
    Widget::setContentSize(size);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    customSize_ = !ignore;
    adaptSize();
}

// Goes past ImageView's own setContentSize, which would set customSize_ and stop the size
// following later images.
void ImageView::adaptSize() {
    if (customSize_) return;
    Widget::setContentSize(texture_ ? texture_->getContentSize() : Size());
}

void ImageView::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    addImageQuad(list, texture_.get(), world, getContentSize(), opacity);
}

}  // namespace eng::ui
