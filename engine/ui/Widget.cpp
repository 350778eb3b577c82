/*
 * Turns touches from the event dispatcher into highlight changes and calls to one handler.
 * Enabling touches registers a listener whose callbacks reach the widget through a shared pointer
 * cell; a touch claimed at its beginning is then followed until it ends or is cancelled. The
 * highlight is updated before the handler is called, since the handler may remove the widget.
 * Disabling touches or destroying the widget takes the listener away again. Helpers for loading
 * and drawing images serve the derived widgets.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/scene/events/Touch.h"

namespace eng::ui {

Widget* Widget::create() {
    return createObject<Widget>();
}

bool Widget::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    return true;
}

Widget::~Widget() {
    // Emptied first, so that a callback still held by the dispatcher finds null instead of a
    // destroyed widget.
    if (self_) *self_ = nullptr;
    unregisterListener();
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) setHighlighted(false);
    // Called even when the highlight did not change, because the enabled state alone alters the
    // look. Disabling a pressed widget therefore calls it twice.
    onHighlightChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else {
        setHighlighted(false);
        unregisterListener();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    // Remembered as well as passed on, since registerListener makes a new listener each time and
    // sets it up from this value.
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    Node::onEnter();
    // A node removed with cleanup loses its listeners; one that comes back takes touches again.
    if (touchEnabled_ && (!listener_ || !listener_->isRegistered())) registerListener();
}

void Widget::onExit() {
    Node::onExit();
    setHighlighted(false);
}

void Widget::registerListener() {
    // Drops an earlier listener first, so that the widget never has two registered and gets no
    // touch twice.
    unregisterListener();
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallowTouches_);
    // The dispatcher may still hold the listener after this widget is gone (it dies inside its
    // own handler): the callbacks reach the widget only through a pointer it clears.
    if (!self_) self_ = std::make_shared<Widget*>(this);
    std::shared_ptr<Widget*> self = self_;
    listener_->onTouchBegan = [self](Touch* t, Event*) {
        // Answers false once the widget is gone, so the touch is not claimed.
        return *self && (*self)->onTouchBegan(t);
    };
    listener_->onTouchMoved = [self](Touch* t, Event*) {
        if (*self) (*self)->onTouchMoved(t);
    };
    listener_->onTouchEnded = [self](Touch* t, Event*) {
        if (*self) (*self)->onTouchEnded(t);
    };
    listener_->onTouchCancelled = [self](Touch*, Event*) {
        if (*self) (*self)->onTouchCancelled();
    };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    if (listener_->isRegistered()) {
        // Asks for an existing director instead of creating one, as a widget may be destroyed
        // after the director is gone.
        if (Director* director = Director::existingInstance())
            director->getEventDispatcher().removeEventListener(listener_.get());
    }
    listener_ = nullptr;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is brought into the widget's own space, so rotation and scale count.
    // getWorldBoundingBox of a rotated widget is larger than the area that takes touches.
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

Rect Widget::getWorldBoundingBox() const {
    const Size& size = getContentSize();
    return getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(touch->getLocation()))
        return false;
    setHighlighted(true);
    send(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    // Sliding out of the widget drops the highlight and sliding back restores it; MOVED is sent in
    // both cases.
    setHighlighted(enabled_ && hitTest(touch->getLocation()));
    send(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    // Enabled is checked again because the widget may have been disabled while held; the release
    // is then reported as CANCELED.
    bool inside = enabled_ && hitTest(touch->getLocation());
    setHighlighted(false);
    send(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled() {
    setHighlighted(false);
    send(TouchEventType::CANCELED);
}

void Widget::setHighlighted(bool highlighted) {
    // Keeps onHighlightChanged to real changes, so callers may clear the highlight without
    // checking it first.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onHighlightChanged();
}

void Widget::send(TouchEventType type) {
    if (!handler_) return;
    // The handler may remove this widget (an overlay closing itself): keep it alive until done,
    // and call a copy, since the handler may also replace itself.
    RefPtr<Widget> keep(this);
    TouchEventHandler handler = handler_;
    handler(this, type);
}

Texture* Widget::loadImage(const std::string& file, const char* widgetKind,
                           const std::string& widgetName) {
    if (file.empty()) return nullptr;
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture)
        log("%s '%s': cannot load image '%s'", widgetKind, widgetName.c_str(), file.c_str());
    return texture;
}

void Widget::addImageQuad(DrawList& list, Texture* texture, const AffineTransform& world,
                          const Size& size, uint8_t opacity) const {
    if (!texture || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    DrawQuad quad;
    quad.texture = texture;
    quad.transform = world;
    quad.size = size;
    quad.textureRect = Rect(0, 0, static_cast<float>(texture->getWidth()),
                            static_cast<float>(texture->getHeight()));
    const Color3B& c = getDisplayedColor();
    quad.color = Color4B(c.r, c.g, c.b, opacity);
    list.add(quad);
}

}  // namespace eng::ui
