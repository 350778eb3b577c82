/*
 * Keeps a tree of nodes and carries state down it: displayed opacity and colour when set, enter
 * and exit notifications when a running tree changes, and transforms and drawing through visit. A
 * parent holds one reference to each child, while parent_ is a plain back pointer. Actions and
 * timed callbacks live in the Director's services, keyed by the node; they are added paused while
 * it is not running and must be gone before it dies. Children are sorted lazily, by z and then
 * arrival.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/actions/Action.h"
#include "engine/scene/actions/ActionManager.h"
#include "engine/scene/events/EventDispatcher.h"

namespace eng {

namespace {
unsigned long long nextOrderOfArrival = 0;

// Scales by b / 255 and rounds to nearest; 255 leaves a value unchanged. 127 * 128 = 16256, plus
// 127 is 16383, and 16383 / 255 gives 64, where plain division would give 63.
uint8_t multiply(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * b + 127) / 255);
}

Color3B multiply(const Color3B& a, const Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}
}  // namespace

Node* Node::create() {
    return createObject<Node>();
}

Node::Node() = default;

Node::~Node() {
    // During shutdown the director (and its services) may already be gone.
    if (Director* director = Director::existingInstance()) {
        // The services know this node by its address, and scheduleUpdate's functions capture it,
        // so entries left behind would call into a freed node.
        director->getScheduler().unscheduleAllForTarget(this);
        director->getActionManager().removeAllActionsFromTarget(this);
        director->getEventDispatcher().removeEventListenersForTarget(this);
    }
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

bool Node::init() {
    return true;
}

// --- Children ---------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child == this || child->parent_) {
        log("Node::addChild: node '%s' already has a parent; not added", child->name_.c_str());
        return;
    }
    // A node cannot become its own descendant's child.
    for (Node* p = parent_; p; p = p->parent_) {
        // child has no parent by now, so only the root of this tree can match. Letting it through
        // would close a loop, and walks such as getScene and visit would not end.
        if (p == child) {
            log("Node::addChild: node '%s' is an ancestor; not added", child->name_.c_str());
            return;
        }
    }
    child->retain();
    insertChild(child, localZOrder);
    child->parent_ = this;
    child->updateDisplayedOpacity(cascadedOpacityForChildren());
    child->updateDisplayedColor(cascadedColorForChildren());
    // A child added to a running parent catches up on the notifications it missed. During a fade's
    // second half transitionFinished_ is still false, and the child gets the last one with the
    // rest when the fade ends.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++nextOrderOfArrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort does not keep equal elements in order, hence the arrival number. Children added
    // with z 1, 0, 0 as arrivals 5, 6, 7 end up as 6, 7, 5.
    std::sort(children_.begin(), children_.end(), [](const Node* x, const Node* y) {
        if (x->localZOrder_ != y->localZOrder_) return x->localZOrder_ < y->localZOrder_;
        return x->orderOfArrival_ < y->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    // The reference is to the live vector: code that runs handlers while walking it must copy it
    // first, as onEnter does.
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Where tags repeat, the first in sorted order is returned: lowest z, then earliest arrival.
    for (Node* child : getChildren()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// Expects the child to be out of children_ already. parent_ stays set through the exit handlers
// and cleanup so they can still reach the tree; then the displayed values return to those of a
// node without a parent.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and callbacks stay registered but paused, and continue when the
    // node enters a running parent again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Out of the list before the exit handlers run: a handler that removes the same node again
    // finds nothing, so the reference is given up once.
    children_.erase(it);
    detachChild(child, cleanup);
    // The parent's reference goes to the pool: a node removed by its own action or callback
    // must outlive the call that removed it.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // Swapped out first, so children that an exit handler adds go into the fresh list and stay.
    old.swap(children_);
    childrenDirty_ = false;
    for (Node* child : old) {
        detachChild(child, cleanup);
        child->autorelease();
    }
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Identity and geometry ---------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // A fresh number puts the node after siblings that already have this z, as if just added.
    orderOfArrival_ = ++nextOrderOfArrival;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = position_.x;
    if (y) *y = position_.y;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setScaleZ(float scaleZ) {
    scaleZ_ = scaleZ;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// --- Display ----------------------------------------------------------------------------------

uint8_t Node::cascadedOpacityForChildren() const {
    return cascadeOpacity_ ? displayedOpacity_ : 255;
}

Color3B Node::cascadedColorForChildren() const {
    return cascadeColor_ ? displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(parent_ ? parent_->cascadedOpacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Own value times what the parent passes down: 128 under a displayed 128 gives 64. A node with
    // cascading off passes 255 to its children, so the change stops there.
    displayedOpacity_ = multiply(opacity_, parentOpacity);
    if (cascadeOpacity_) {
        for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    // Switching off must push 255 down too, or the children would keep this node's share.
    for (Node* child : children_) child->updateDisplayedOpacity(cascadedOpacityForChildren());
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ ? parent_->cascadedColorForChildren() : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = multiply(color_, parentColor);
    if (cascadeColor_) {
        for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    for (Node* child : children_) child->updateDisplayedColor(cascadedColorForChildren());
}

// --- Transforms -------------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        float cs = 1, sn = 0;
        if (rotation_ != 0) {
            double rad = double(rotation_) * M_PI / 180.0;
            cs = float(std::cos(rad));
            sn = float(std::sin(rad));
        }
        // The signs make positive angles turn clockwise with y pointing up: at 90 degrees and
        // scale 1, point (1, 0) goes to (0, -1).
        AffineTransform t(cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0);
        // Unrotated, position (100, 100), scale 2 and anchor point (20, 10) give tx = 100 - 2 * 20
        // = 60 and ty = 100 - 2 * 10 = 80, so local (20, 10) maps back to (100, 100).
        Vec2 anchor = getAnchorPointInPoints();
        // The anchor point lands on the position.
        t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Innermost first: a point goes through its own node's transform, then each ancestor's. Only
    // local matrices are cached, so moving an ancestor leaves no stale world matrix behind.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // nodePoint counts from the anchor point, while the transforms count from the node's origin,
    // so the offset goes in before transforming; convertToNodeSpaceAR takes it off afterwards.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- Life -------------------------------------------------------------------------------------

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are entered: a sibling that a handler removes and adds back is
    // entered by addChild, and the running_ test below keeps it from entering twice.
    running_ = true;
    resume();
    // Copies: a child's handler may add or remove siblings.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        // A pointer in the copy stays valid after removal because removeChild leaves the reference
        // to the pool; the parent_ test skips such a child.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so a child added by a handler below, which is not in the copy, gets the
    // notification from addChild.
    transitionFinished_ = true;
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    running_ = false;
    // Pauses actions and callbacks without removing them, so a node that enters again carries on;
    // cleanup is what drops them.
    pause();
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::instance().getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<Node*> children = children_;
    for (Node* child : children) child->cleanup();
}

// --- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // A node that is not running gets its action paused, and resume in onEnter starts it.
    // Scheduled callbacks follow the same rule.
    Director::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action && action->getTarget() == this) {
        Director::instance().getActionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The captured this is not retained, so the entry must be removed before the node dies, as the
    // destructor does. The second function lets the scheduler tell a resting update from a busy
    // one.
    Director::instance().getScheduler().scheduleUpdate(
        this, priority, !running_, [this](float dt) { update(dt); },
        [this] { return isUpdateResting(); });
}

void Node::unscheduleUpdate() {
    Director::instance().getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::instance().getScheduler().schedule(std::move(fn), this, interval, repeat, delay,
                                                 !running_, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    schedule(std::move(fn), 0, kRepeatForever, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::instance().getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    Director::instance().getScheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    Director::instance().getScheduler().pauseTarget(this);
    Director::instance().getActionManager().pauseTarget(this);
}

void Node::resume() {
    Director::instance().getScheduler().resumeTarget(this);
    Director::instance().getActionManager().resumeTarget(this);
}

// --- Drawing ----------------------------------------------------------------------------------

void Node::draw(DrawList&, const AffineTransform&, uint8_t) {}

void Node::visit(DrawList& list, const AffineTransform& parentWorld) {
    if (!visible_) return;
    AffineTransform world = getNodeToParentTransform().concat(parentWorld);
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Needs the sorted list: children with negative z are drawn behind this node, the rest over
    // it. With z -1, 0 and 2 the order is -1, the node, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(list, world);
    }
    draw(list, world, displayedOpacity_);
    for (; i < children_.size(); ++i) children_[i]->visit(list, world);
}

void Node::visit(DrawList& list) {
    // Lets a visit start anywhere in the tree, placing the node as its ancestors would; their
    // visibility is not checked.
    visit(list, parent_ ? parent_->getNodeToWorldTransform() : AffineTransform::identity());
}

}  // namespace eng
