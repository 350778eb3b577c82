/*
 * Builds layers through createObject and a chain of init calls. Each shorter LayerColor init fills
 * in what it was not given, first a transparent colour, then the visible size, and the last one
 * stores the colour and alpha as the node's own colour and opacity.
 */
#include "engine/scene/Layer.h"

#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() {
    return createObject<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    // Read once: a view set or resized later does not resize the layer, and with no view the size
    // is zero.
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

LayerColor* LayerColor::create() {
    return createObject<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createObject<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createObject<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    return init(Color4B::TRANSPARENT);
}

bool LayerColor::init(const Color4B& color) {
    Size visible = Director::instance().getVisibleSize();
    return init(color, visible.width, visible.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0) return;
    DrawQuad quad;
    quad.transform = world;
    quad.size = getContentSize();
    const Color3B& c = getDisplayedColor();
    // Alpha comes from the argument, which visit fills with the displayed opacity, so cascaded
    // fades are already in it.
    quad.color = Color4B(c.r, c.g, c.b, opacity);
    list.add(quad);
}

}  // namespace eng
