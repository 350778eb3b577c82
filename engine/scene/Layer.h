#pragma once
// Layer: a full-screen node (visible size, anchor (0, 0)). LayerColor fills its rectangle with
// one colour; its opacity is the colour's alpha.

#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;
};

}  // namespace eng
