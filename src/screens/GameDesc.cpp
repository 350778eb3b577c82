/*
 * Shows the how-to layout over a half-transparent dark layer and waits to be dismissed. The close
 * button goes through continueGame, which plays a click, while a touch on the page itself calls
 * close directly. Because the touch listener is set up whether or not the layout loads, the page
 * can be dismissed even when it has no button.
 */
#include "screens/GameDesc.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "screens/ScreenLayout.h"
#include "state/GameManage.h"

namespace {
constexpr int kLayoutZ = 40;
}  // namespace

GameDesc* GameDesc::create(GameManage& game) {
    auto* page = new (std::nothrow) GameDesc(game);
    if (page != nullptr && page->init()) {
        page->autorelease();
        return page;
    }
    delete page;
    return nullptr;
}

std::vector<std::string> GameDesc::images() {
    // Reads the same layout file that init loads, so a change of name has to be made in both
    // places.
    return eng::LayoutReader::imageNames("desc.csb");
}

bool GameDesc::init() {
    // An alpha of 180 out of 255 leaves the screen beneath faintly visible.
    if (!LayerColor::init(eng::Color4B(32, 42, 54, 180))) return false;
    setName("desc");
    auto& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    if (eng::Node* root = loadScreenLayout("desc.csb")) {
        addChild(root, kLayoutZ);
        const eng::Size size = root->getContentSize();
        // Centres the layout by its lower-left corner: 1280 units of height in a visible 1560
        // start at y 140.
        root->setPosition(visible.width / 2 - size.width / 2, visible.height / 2 - size.height / 2);
        findScreenNode(root, "Image_1");
        if (eng::Node* close = findScreenButton(
                root, "Button_1", [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                    continueGame(sender, type);
                })) {
            // Pinned 10 units inside the window's right edge, at its distance from the top.
            const eng::Size win = director.getWinSize();
            // 360 is half of a 720 layout width. With a window 720 wide and a button 80 wide, x is
            // 360 + 360 - 40 - 10, which is 670.
            close->setPositionX(win.width / 2 + 360 - close->getContentSize().width / 2 - 10);
            // 640 is half of a 1280 layout height, so a window of that height leaves y alone and
            // one of 1560 raises the button by 140.
            close->setPositionY(win.height / 2 + close->getPositionY() - 640);
        }
    } else {
        eng::log("GameDesc: layout \"desc.csb\" could not be loaded; a touch closes the page");
    }
    // Any touch that reaches the page closes it when it ends, silently.
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // Claimed touches are swallowed, so a tap that closes the page does not also act on the screen
    // below.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touches->onTouchEnded = [this](eng::Touch*, eng::Event*) { close(); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void GameDesc::continueGame(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    close();
}

void GameDesc::close() {
    eng::RefPtr<GameDesc> keep(this);  // leaving the tree must not end us mid-handler
    removeFromParent();
}
