/*
 * Gives a button its size, picks the image for its current state and queues it for drawing.
 * Loading the normal image runs adaptSize, which copies that image's size until customSize_ says
 * the caller has fixed one. Each draw works out the texture and the zoom afresh from the enabled
 * and highlighted state, so a state change needs no update here.
 */
#include "engine/ui/Button.h"

#include "engine/render/Texture.h"

namespace eng::ui {

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    return createObject<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
    if (!Button::init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file, TextureResType) {
    normal_ = loadImage(file, "Button", getName());
    adaptSize();
}

void Button::loadTexturePressed(const std::string& file, TextureResType) {
    pressed_ = loadImage(file, "Button", getName());
}

void Button::loadTextureDisabled(const std::string& file, TextureResType) {
    disabled_ = loadImage(file, "Button", getName());
}

void Button::setContentSize(const Size& size) {
    customSize_ = true;
    Widget::setContentSize(size);
}

// With false the current size stays and becomes fixed, since adaptSize then returns at once.
void Button::ignoreContentAdaptWithSize(bool ignore) {
    customSize_ = !ignore;
    adaptSize();
}

// Calls the Widget version directly: Button's own setContentSize would set customSize_, and later
// images could no longer change the size.
void Button::adaptSize() {
    if (customSize_) return;
    Widget::setContentSize(normal_ ? normal_->getContentSize() : Size());
}

// A missing disabled or pressed image falls back to the normal one; the result is null when that
// is missing too.
Texture* Button::getCurrentTexture() const {
    if (!isEnabled()) return disabled_ ? disabled_.get() : normal_.get();
    if (isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

float Button::getCurrentZoom() const {
    return isEnabled() && isHighlighted() && !pressed_ ? 1.0f + zoomScale_ : 1.0f;
}

void Button::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    const Size& size = getContentSize();
    float zoom = getCurrentZoom();
    AffineTransform t = world;
    if (zoom != 1.0f) {
        // Enlarge around the centre without touching the node's own scale, which the game may
        // be animating.
        float cx = size.width / 2, cy = size.height / 2;
        // The centre is moved to the origin, scaled and moved back: at width 100 and zoom 1.1 the
        // left edge goes 0, -50, -55, -5 and the right edge ends at 105.
        t = AffineTransform::translation(-cx, -cy)
                .concat(AffineTransform::scale(zoom, zoom))
                .concat(AffineTransform::translation(cx, cy))
                .concat(world);
    }
    addImageQuad(list, getCurrentTexture(), t, size, opacity);
}

}  // namespace eng::ui
