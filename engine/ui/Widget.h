#pragma once
// Base of the layout widgets: a node that can take touches one at a time, like a button does.
// A touch-enabled widget registers a swallowing touch listener with scene-graph priority, so a
// widget drawn above the layer that holds it is asked first. It claims a touch that begins
// inside its content rectangle (in world space) while it and its ancestors are visible and it
// is enabled, and reports the touch to its handler:
//   began; moved while held; ended when released inside, cancelled when released outside or
//   when the touch is cancelled.
// Widgets cascade their opacity to their children.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"

namespace eng {
class Touch;
}  // namespace eng

namespace eng::ui {

enum class TouchEventType {
    BEGAN,
    MOVED,
    ENDED,
    CANCELED,
    // The same four under the spellings callers use.
    Began = BEGAN,
    Moved = MOVED,
    Ended = ENDED,
    Cancelled = CANCELED,
    CANCELLED = CANCELED,
};

using TouchEventHandler = std::function<void(Ref* sender, TouchEventType type)>;

// Where an image name points: a plain image file. Sprite-sheet frames are not used by this game;
// a name given as one is still looked up as a file.
enum class TextureResType { LOCAL, PLIST };

class Widget : public Node {
public:
    using TouchEventType = ui::TouchEventType;
    using TextureResType = ui::TextureResType;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // Replaces the handler (an empty one removes it).
    void addTouchEventListener(TouchEventHandler handler) { handler_ = std::move(handler); }

    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether the widget takes touches at all (plain widgets and images do not by default).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Claimed touches are not offered further down (on by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }

    // True while a claimed touch is held inside the widget.
    bool isHighlighted() const { return highlighted_; }

    // Whether the point (world space, design units) lies in the content rectangle.
    bool hitTest(const Vec2& worldPoint) const;
    // The content rectangle in world space (axis-aligned bounds).
    Rect getWorldBoundingBox() const;

    void onEnter() override;
    // Leaving the stage lets go of a held press.
    void onExit() override;

protected:
    // The look follows the touch (a button shows its pressed image).
    virtual void onHighlightChanged() {}
    // Loads an image for a widget; an empty name is "no image" and a missing file is logged and
    // also gives no image.
    static Texture* loadImage(const std::string& file, const char* widgetKind,
                              const std::string& widgetName);
    // One textured (or, without texture, flat) quad covering `size` in local space.
    void addImageQuad(DrawList& list, Texture* texture, const AffineTransform& world,
                      const Size& size, uint8_t opacity) const;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    void setHighlighted(bool highlighted);
    void send(TouchEventType type);
    bool isVisibleInTree() const;
    void registerListener();
    void unregisterListener();

    TouchEventHandler handler_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    std::shared_ptr<Widget*> self_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool highlighted_ = false;
};

}  // namespace eng::ui
