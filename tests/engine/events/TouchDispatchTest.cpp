// Touch and key delivery: drawing-order priority, claiming, swallowing, changes during
// dispatch, and nodes that are not running.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/DirectorFixture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"

using namespace eng;

namespace {

// Scene:  back (z 0) { badge (z 5) }, front (z 1), under (z -1).
// Drawing order: under, back, badge, front; so touches ask front, badge, back, under.
class TouchDispatchTest : public enginetest::DirectorTest {
protected:
    // The base SetUp runs first because the lines after it already use the director. back, front
    // and under are siblings, while badge hangs under back: its z of 5 ranks it only among back's
    // children, so front with z 1 is still drawn above it.
    void SetUp() override {
        DirectorTest::SetUp();
        scene = Scene::create();
        director().runWithScene(scene);
        back = add(scene, "back", 0);
        badge = add(back, "badge", 5);
        front = add(scene, "front", 1);
        under = add(scene, "under", -1);
    }
    // The name given here is what listen() later writes into the log. The returned pointer owns
    // nothing; the parent keeps the node.
    Node* add(Node* parent, const char* name, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }
    // A listener that logs every call as "<node> <phase>" and claims as told.
    EventListenerTouchOneByOne* listen(Node* node, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        // Read once, when the listener is made, so a node needs its name before listen() is called
        // on it.
        std::string name = node->getName();
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        l->setSwallowTouches(swallow);
        // The listener's turn comes from where the node stands in the drawing order, not from when
        // this call is made.
        input().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    static EventDispatcher& input() { return director().getEventDispatcher(); }
    // Queues a whole touch and delivers it in one frame. The three points differ so that a test
    // can tell start, previous and current location apart.
    void tap() {
        input().queueTouch(TouchPhase::Began, Vec2(5, 5));
        input().queueTouch(TouchPhase::Moved, Vec2(6, 6));
        input().queueTouch(TouchPhase::Ended, Vec2(7, 7));
        frames(1);
    }

    Scene* scene = nullptr;
    // Plain pointers that stay good while the nodes hang in the scene. A test that takes one out
    // and goes on using it needs a RefPtr of its own.
    Node *back = nullptr, *badge = nullptr, *front = nullptr, *under = nullptr;
    std::vector<std::string> log;
};

TEST_F(TouchDispatchTest, TopmostIsAskedFirstAndClaimersHearTheRest) {
    struct Case {
        const char* name;
        // The first flag is claim, the second swallow. A node left out gets no listener, which is
        // why badge is missing from the third case's log.
        std::map<std::string, std::pair<bool, bool>> claimSwallow;  // per node
        std::vector<std::string> expected;
    };
    // In the second case front would swallow but does not claim, so the touch goes on to badge:
    // swallowing counts only together with a claim. badge claims and swallows, so back is never
    // asked although it would claim too. In the third case under is asked but declines, and
    // therefore hears neither the move nor the end.
    const Case cases[] = {
        {"nobody claims: everyone is asked, top first",
         {{"front", {false, false}},
          {"badge", {false, false}},
          {"back", {false, false}},
          {"under", {false, false}}},
         {"front began", "badge began", "back began", "under began"}},
        {"a swallowing claim stops the asking",
         {{"front", {false, true}},
          {"badge", {true, true}},
          {"back", {true, false}},
          {"under", {false, false}}},
         {"front began", "badge began", "badge moved", "badge ended"}},
        {"claims without swallowing share the touch",
         {{"front", {true, false}}, {"back", {true, false}}, {"under", {false, false}}},
         {"front began", "back began", "under began", "front moved", "back moved", "front ended",
          "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the listeners and log entries of the case before must
        // go, or they would show up in this one.
        input().removeAllEventListeners();
        log.clear();
        std::map<std::string, Node*> nodes{
            {"front", front}, {"badge", badge}, {"back", back}, {"under", under}};
        // Listeners are added bottom-up so that adding order cannot pass for drawing order.
        for (const char* n : {"under", "back", "badge", "front"}) {
            auto it = c.claimSwallow.find(n);
            if (it != c.claimSwallow.end()) listen(nodes[n], it->second.first, it->second.second);
        }
        tap();
        EXPECT_EQ(log, c.expected);
    }
}

// Moves back from z 0 to 2, above front at 1, after both listeners are in place. Both the adding
// order and the old drawing order would ask front first, so only an order worked out anew gives
// back first. Neither claims, so both are asked and nothing follows the began entries.
TEST_F(TouchDispatchTest, ZOrderChangesReorderTheAsking) {
    listen(front, false, false);
    listen(back, false, false);
    back->setLocalZOrder(2);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "front began"}));
}

TEST_F(TouchDispatchTest, ListenersRemovedDuringDispatchAreNotCalledAgain) {
    EventListenerTouchOneByOne* backListener = listen(back, true, false);
    auto* frontListener = listen(front, true, false);
    // The front listener removes the one below it before that one is asked, and itself
    // when the touch moves.
    frontListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front began");
        // front does not swallow, so back would be asked next; only this removal keeps "back
        // began" out of the log.
        input().removeEventListener(backListener);
        return true;
    };
    frontListener->onTouchMoved = [&](Touch*, Event*) {
        log.push_back("front moved");
        // Runs inside the listener's own callback while the Ended of the same touch is still to
        // come. The handler for it from listen() is still set, so a further call would log "front
        // ended".
        input().removeEventListener(frontListener);
    };
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front moved"}));
    EXPECT_EQ(input().listenerCount(), 0u);
}

TEST_F(TouchDispatchTest, OnlyRunningNodesHearTouches) {
    RefPtr<Node> loose = Node::create();  // never added
    loose->setName("loose");
    RefPtr<Scene> elsewhere = Scene::create();  // a scene that is not running
    Node* inOther = add(elsewhere.get(), "other", 0);
    listen(loose.get(), true, true);
    listen(inOther, true, true);
    listen(badge, true, false);
    // Keeps back, and badge with it, alive while it is off the scene; without it the removal could
    // destroy both before back is added again.
    RefPtr<Node> keptBack = back;
    back->removeFromParentAndCleanup(false);  // off the scene, listener kept
    tap();
    EXPECT_TRUE(log.empty());

    // badge's listener works again without being registered a second time, because the removal
    // above did no cleanup.
    scene->addChild(back);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"badge began", "badge moved", "badge ended"}));

    // Removing with cleanup drops the subtree's listeners; so does destroying a node.
    std::size_t before = input().listenerCount();
    back->removeFromParent();
    // Three listeners were registered: on loose, on other and on badge. The count falls to two
    // here and to one once loose is gone. keptBack still holds the subtree, so this first drop
    // comes from the cleanup, not from a destroyed node.
    EXPECT_EQ(input().listenerCount(), before - 1);
    loose = nullptr;
    EXPECT_EQ(input().listenerCount(), before - 2);
}

TEST_F(TouchDispatchTest, ClaimedTouchEndsAtItsClaimerEvenAfterMovingAway) {
    auto* l = listen(front, true, true);
    std::vector<Vec2> seen;
    // Replaces the logging handler from listen(), so the end of the touch is recorded in seen and
    // not in the log.
    l->onTouchEnded = [&](Touch* t, Event*) {
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
    };
    tap();
    EXPECT_EQ(seen, (std::vector<Vec2>{{5, 5}, {6, 6}, {7, 7}}));
    // Moves and ends of a touch nobody claimed go nowhere.
    log.clear();
    // The touch from tap() is over, so these two have no claimer. front's listener is still
    // registered and would claim, but a claim is made only at Began.
    input().queueTouch(TouchPhase::Moved, Vec2(1, 1));
    input().queueTouch(TouchPhase::Ended, Vec2(1, 1));
    frames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatchTest, InputWaitsForTheNextFrame) {
    listen(front, true, true);
    input().queueTouch(TouchPhase::Began, Vec2(5, 5));
    // Queueing alone calls no listener; the entry appears only after a frame has run.
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"front began"});
}

TEST_F(TouchDispatchTest, KeysReachRunningListenersTopFirst) {
    std::vector<std::string> keys;
    auto listenKeys = [&](Node* node) {
        auto* l = EventListenerKeyboard::create();
        std::string name = node->getName();
        l->onKeyPressed = [&keys, name](KeyCode c, Event*) {
            keys.push_back(name + " down " + std::to_string(toInt(c)));
        };
        l->onKeyReleased = [&keys, name](KeyCode c, Event* e) {
            keys.push_back(name + " up " + std::to_string(toInt(c)));
            // Only front stops an event, and only the release of Enter, so the other keys show
            // that the stop does not outlast its event.
            if (name == "front" && c == KeyCode::Enter) e->stopPropagation();
        };
        input().addEventListenerWithSceneGraphPriority(l, node);
    };
    listenKeys(back);
    listenKeys(front);
    input().queueKey(KeyCode::Escape, true);
    input().queueKey(KeyCode::Escape, false);
    input().queueKey(KeyCode::Enter, false);
    input().queueKey(KeyCode::Backspace, false);
    frames(1);
    // The numbers are the key codes: 6 for Escape, 10 for Enter and 7 for Backspace. "back up 10"
    // is missing because front stopped that event, while the Backspace release after it reaches
    // both again. Enter and Backspace are released without having been pressed, and the releases
    // are delivered all the same.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"front down 6", "back down 6", "front up 6", "back up 6",
                                        "front up 10", "front up 7", "back up 7"}));
}

}  // namespace
