#pragma once
// An image on screen. Content size comes from the image (or the texture rectangle); the quad is
// drawn at the content size. Anchor (0.5, 0.5); opacity cascades to child nodes by default.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a texture).
    static Sprite* create();
    // Null, with a log line, when the image cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& textureRect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& textureRect);

    bool init() override;
    bool init(const std::string& file);
    bool init(const std::string& file, const Rect& textureRect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& textureRect);

    // Replaces the image and takes its size; a file that cannot be loaded keeps the current
    // texture (with a log line) and returns false.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Part of the texture in texture pixels (origin top left); also sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    RefPtr<Texture> texture_;
    Rect textureRect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
