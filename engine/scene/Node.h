#pragma once
// The scene-graph node: a transform (position, anchor, size, scale, rotation), display state
// (opacity, tint, visibility), ordered children, and hooks into the director's scheduler,
// action manager and event dispatcher.
//
// The local transform is: move to position, rotate (clockwise degrees), scale, then shift by the
// anchor point in points, so that the anchor sits on the position.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class DrawList;
class Scene;

// repeat value meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0xfffffffeu;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- Children -------------------------------------------------------------------------
    // A child has one parent; adding a child that already has one is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Sorted by local z-order; equal z keep the order they were added in. Adding or removing
    // children invalidates it: copy it first to change children while going through them.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    // Removing with cleanup stops the subtree's actions, callbacks and listeners. The parent's
    // reference goes to the auto-release pool, so a node removed mid-frame (by its own action,
    // say) lives until the frame ends.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // The scene this node is in, or null.
    Scene* getScene() const;

    // --- Identity ---------------------------------------------------------------------------
    // Changing the z-order moves the node after its equals, as if added again.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- Geometry ---------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Fractions of the content size; plain nodes (0, 0), sprites (0.5, 0.5).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Kept for callers that animate it; 2D drawing ignores it.
    virtual void setScaleZ(float scaleZ);
    // The x scale when x and y differ (a uniform scale is what callers expect here).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScaleZ() const { return scaleZ_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // --- Display ----------------------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times what the parent cascades (when the parent cascades opacity).
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // --- Transforms -------------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Node point measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- Life -------------------------------------------------------------------------------
    // Overrides call the base first. onEnter marks the subtree running and resumes its
    // callbacks and actions; onExit pauses them.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, callbacks and listeners of the whole subtree.
    virtual void cleanup();

    // --- Actions ----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- Scheduling -------------------------------------------------------------------------
    // Callbacks of a node that is not running wait (paused) until it enters.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // True when update() would change nothing if it ran now (nothing counting, nothing
    // running): the window may then sleep until input or a timer. Busy unless overridden.
    virtual bool isUpdateResting() const { return false; }
    // Calls fn every `interval` seconds (0 = every frame), repeat + 1 times (kRepeatForever for
    // ever), the first time after `delay`. A key already scheduled on this node keeps the
    // pending callback and ignores the new one.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's callbacks and actions (not its children's).
    void pause();
    void resume();

    // --- Drawing ----------------------------------------------------------------------------
    // Adds this node's own quads. `world` maps the node's local space (0,0)-(content size) to
    // design units; `opacity` is the displayed opacity.
    virtual void draw(DrawList& list, const AffineTransform& world, uint8_t opacity);
    // Draws the subtree: children with z < 0, this node, then the rest. Invisible nodes and
    // their subtrees are skipped.
    virtual void visit(DrawList& list, const AffineTransform& parentWorld);
    // Visit as a root: uses this node's own world transform.
    void visit(DrawList& list);

protected:
    // Recomputes displayed opacity / colour from what the parent hands down, and passes it on
    // to the children when cascading is enabled.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

private:
    void insertChild(Node* child, int z);
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    uint8_t cascadedOpacityForChildren() const;
    Color3B cascadedColorForChildren() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    unsigned long long orderOfArrival_ = 0;

    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, scaleZ_ = 1;
    float rotation_ = 0;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;
};

}  // namespace eng
