/*
 * Builds sprite nodes from an image file or a texture and turns them into one textured quad per
 * draw. The file-based paths fetch the texture from the shared cache and then join the
 * texture-based ones, which run the base setup, hold the texture and set the rectangle. The
 * rectangle also sets the content size, and draw() reads both back, so a later change of content
 * size alone stretches the same part of the image.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite* Sprite::create() {
    return createObject<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return createObject<Sprite>(file);
}

Sprite* Sprite::create(const std::string& file, const Rect& textureRect) {
    return createObject<Sprite>(file, textureRect);
}

// The sprite is autoreleased only once its init has succeeded, so a caller who wants to keep it
// must retain it. After a failed init it is deleted here and null is returned.
Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& textureRect) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithTexture(texture, textureRect)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Fading a sprite fades what is attached to it.
    setCascadeOpacityEnabled(true);
    return true;
}

bool Sprite::init(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        log("Sprite: cannot load image '%s'", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::init(const std::string& file, const Rect& textureRect) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        log("Sprite: cannot load image '%s'", file.c_str());
        return false;
    }
    return initWithTexture(texture, textureRect);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) {
        log("Sprite: no texture given");
        return false;
    }
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& textureRect) {
    if (!texture) {
        log("Sprite: no texture given");
        return false;
    }
    // Not the virtual init(): a subclass's init may itself be what called us.
    if (!Sprite::init()) return false;
    texture_ = texture;
    setTextureRect(textureRect);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        log("Sprite::setTexture: cannot load image '%s'; keeping the current one", file.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

// A null texture makes draw() emit nothing, but the old rectangle and content size stay, so layout
// based on the node's size does not change.
void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    if (texture) {
        Size size = texture->getContentSize();
        setTextureRect(Rect(0, 0, size.width, size.height));
    }
}

// A 32 by 16 rectangle gives a content size of 32 by 16. The rectangle is stored as given, with no
// clamping to the texture's bounds.
void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

// The alpha comes from the opacity argument and only the tint from the displayed color. Flips
// travel as flags on the quad, so the world transform is passed on unmirrored.
void Sprite::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    DrawQuad quad;
    quad.texture = texture_.get();
    quad.transform = world;
    quad.size = getContentSize();
    quad.textureRect = textureRect_;
    const Color3B& c = getDisplayedColor();
    quad.color = Color4B(c.r, c.g, c.b, opacity);
    quad.flipX = flippedX_;
    quad.flipY = flippedY_;
    list.add(quad);
}

}  // namespace eng
