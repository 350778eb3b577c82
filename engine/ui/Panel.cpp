/*
 * Draws a rectangle in up to two layers at the content size, queuing the background colour before
 * the image.
 */
#include "engine/ui/Panel.h"

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng::ui {

Panel* Panel::create() {
    return createObject<Panel>();
}

void Panel::setBackGroundImage(const std::string& file) {
    image_ = loadImage(file, "Panel", getName());
}

void Panel::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    const Size& size = getContentSize();
    if (background_ && size.width > 0 && size.height > 0) {
        DrawQuad quad;
        quad.transform = world;
        quad.size = size;
        const Color3B& tint = getDisplayedColor();
        // Channels are scaled as fractions of 255 and rounded down: 200 under a tint of 128 gives
        // 25600 / 255 = 100.
        quad.color = Color4B(static_cast<uint8_t>(background_->r * tint.r / 255),
                             static_cast<uint8_t>(background_->g * tint.g / 255),
                             static_cast<uint8_t>(background_->b * tint.b / 255),
                             static_cast<uint8_t>(background_->a * opacity / 255));
        // Rounding can take a faint background to zero, as with alpha 100 at opacity 2, and then
        // no quad is queued.
        if (quad.color.a > 0) list.add(quad);
    }
    addImageQuad(list, image_.get(), world, size, opacity);
}

}  // namespace eng::ui
