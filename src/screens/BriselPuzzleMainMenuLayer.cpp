/*
 * Lets the player pick a board and start it. The choice is kept in the game state's gameMode, from
 * 0 to 2, while image names count from 1 to 3, so the code adds one wherever it goes from mode to
 * image. A board button changes gameMode and calls showChosenBoard to redraw the caption and
 * skins; the play button passes the same value to navigateToBoard. If the layout cannot be loaded,
 * init still succeeds and the music, touch and key handling are set up all the same.
 */
#include "screens/BriselPuzzleMainMenuLayer.h"

#include <new>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/actions/Actions.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "screens/GameDesc.h"
#include "screens/ScreenLayout.h"
#include "social/FacebookMgr.h"
#include "state/GameManage.h"
#include "state/Navigation.h"

namespace {
constexpr int kLayoutZ = 40;
constexpr float kEffectsVolume = 0.6f;
}  // namespace

BriselPuzzleMainMenuLayer* BriselPuzzleMainMenuLayer::create(GameManage& game) {
    auto* menu = new (std::nothrow) BriselPuzzleMainMenuLayer(game);
    if (menu != nullptr && menu->init()) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

BriselPuzzleMainMenuLayer::BriselPuzzleMainMenuLayer(GameManage& game) : game_(game) {}

BriselPuzzleMainMenuLayer::~BriselPuzzleMainMenuLayer() {
    // The client was handed a plain pointer to this menu in init, so it must be taken back before
    // the menu is gone, or a later event would reach a destroyed object. The pointer is null when
    // there was no client or init stopped early.
    if (social_) social_->unRegisterEventListener(this);
}

void BriselPuzzleMainMenuLayer::applyEffectsVolume() {
    eng::AudioEngine::instance().setEffectsVolume(kEffectsVolume);
}

std::string BriselPuzzleMainMenuLayer::captionImage(int board) {
    // Board 2 gives "modewz02.png". The zero is fixed text, so the naming suits single-digit
    // boards.
    return "modewz0" + std::to_string(board) + ".png";
}

std::string BriselPuzzleMainMenuLayer::buttonImage(int board, bool selected) {
    // For board 2 this is "modebutton02_c.png" when chosen and "modebutton02_n.png" otherwise.
    return "modebutton0" + std::to_string(board) + (selected ? "_c.png" : "_n.png");
}

std::vector<std::string> BriselPuzzleMainMenuLayer::imagesAtBuild(int gameMode) {
    std::vector<std::string> images = eng::LayoutReader::imageNames("start.csb");
    // Must name the same images as showChosenBoard, or some would not be decoded ahead. Mode 1
    // adds "modewz02.png", then button 1 with "_n", button 2 with "_c" and button 3 with "_n".
    const int chosen = gameMode + 1;
    images.push_back(captionImage(chosen));
    for (int i = 1; i <= 3; ++i) images.push_back(buttonImage(i, i == chosen));
    return images;
}

bool BriselPuzzleMainMenuLayer::init() {
    if (!LayerColor::init()) return false;
    setName("menu");
    // A completed login fetches the player's social data; without a running app there is no
    // client to listen to.
    social_ = FacebookMgr::GetInstance();
    // Paired with the removal in the destructor.
    if (social_) social_->registerEventListener(this);

    auto& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    root_ = loadScreenLayout("start.csb");
    if (root_ != nullptr) {
        addChild(root_, kLayoutZ);
        root_->setPosition(centredLayoutOrigin(visible));
    } else {
        eng::log("BriselPuzzleMainMenuLayer: layout \"start.csb\" could not be loaded; no buttons");
    }

    // The cast gives null when the node is missing or is not an image, which showChosenBoard
    // checks before it loads a caption.
    modeCaption_ = dynamic_cast<eng::ui::ImageView*>(findScreenNode(root_, "Image_mode"));
    if (eng::Node* title = findScreenNode(root_, "Image_3")) {
        // Ordinary screens are shorter than the layout: the title comes down with the top edge.
        if (!BriselPuzzleGlobalPlatform::isIphoneX()) {
            // 780 is half of 1560, the window height at which the title would stay where the
            // layout has it. A window 1280 high gives 640 - 780, so the title moves down by 140.
            title->setPositionY(director.getWinSize().height / 2 + title->getPositionY() - 780.0f);
        }
    }
    playButton_ = findScreenButton(
        root_, "btnPlay",
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { enterBtnPlayGame(sender, type); });
    if (playButton_ != nullptr) {
        // The play button breathes.
        playButton_->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(1.2f, 0.97f, 0.9f, 1.0f),
                                   eng::ScaleTo::create(1.2f, 1.0f, 1.0f, 1.0f)})));
    }
    // The index is at once the array slot, the digit in the button's name and the gameMode it
    // selects, so the three must stay in step.
    for (int i = 0; i < 3; ++i) {
        modeButtons_[i] = findScreenButton(root_, "btnMode" + std::to_string(i),
                                           [this](eng::Ref* sender, eng::ui::TouchEventType type) {
                                               enterBtnPlayHexGame(sender, type);
                                           });
    }
    // Comes after the caption and the board buttons have been looked up, because it draws through
    // those pointers.
    showChosenBoard();
    findScreenButton(root_, "btnRate", [this](eng::Ref* sender, eng::ui::TouchEventType type) {
        onBtnRate(sender, type);
    });
    findScreenButton(root_, "btnRank", [this](eng::Ref* sender, eng::ui::TouchEventType type) {
        onBtnNewBie(sender, type);
    });

    BriselPuzzleGlobalPlatform::playAd(false);
    game_.playMusic("bg1.mp3", true);
    applyEffectsVolume();

    // Buttons, drawn above, are asked first; every other touch ends at the menu.
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    auto& dispatcher = director.getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        onKeyReleased(static_cast<int>(code));
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void BriselPuzzleMainMenuLayer::showChosenBoard() {
    const int chosen = game_.gameMode + 1;
    if (modeCaption_ != nullptr) modeCaption_->loadTexture(captionImage(chosen));
    // All three skins are set each time, so the button chosen before loses its "_c" image. Board i
    // sits in slot i - 1.
    for (int i = 1; i <= 3; ++i) setButtonSkin(modeButtons_[i - 1], buttonImage(i, i == chosen));
}

void BriselPuzzleMainMenuLayer::enterBtnPlayGame(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    // The app's navigation reseeds, builds the board's scene and fades to it.
    if (!navigateToBoard(game_, game_.gameMode)) {
        eng::log("BriselPuzzleMainMenuLayer: board %d is not available; the menu stays",
                 game_.gameMode);
    }
}

void BriselPuzzleMainMenuLayer::enterBtnPlayHexGame(eng::Ref* sender,
                                                    eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) return;
    // The digit after "btnMode" names the board.
    const std::string& name = button->getName();
    // "btnMode" takes up indexes 0 to 6, so the digit is at 7. The length test comes first to keep
    // the read inside the name. "btnMode2" gives '2' - '0', which is mode 2.
    if (name.size() < 8 || name[7] < '0' || name[7] > '2') {
        eng::log("BriselPuzzleMainMenuLayer: \"%s\" names no board", name.c_str());
        return;
    }
    game_.gameMode = name[7] - '0';
    // Choosing only redraws the menu; the board starts when the play button is tapped.
    showChosenBoard();
}

void BriselPuzzleMainMenuLayer::onBtnRate(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    BriselPuzzleGlobalPlatform::jumpToCommentArea();
}

void BriselPuzzleMainMenuLayer::onBtnNewBie(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    game_.playSoundEffect("button.mp3");
    eng::Node* scene = getParent();
    GameDesc* page = GameDesc::create(game_);
    // The page becomes a child of the menu's parent, beside the menu and not inside it. When the
    // menu has no parent the page is not shown, and as create has autoreleased it, nothing has to
    // be deleted here.
    if (scene != nullptr && page != nullptr) scene->addChild(page);
}

void BriselPuzzleMainMenuLayer::onFacebookEvent(int event) {
    if (event == 0) loginRequestInfo();
}

void BriselPuzzleMainMenuLayer::loginRequestInfo() {
    // The answers are the client's business; the menu shows nothing of them.
    if (!social_) return;
    social_->RequestFriendInfo();
    social_->RequestMyselfInfo();
    social_->RequestMyScore();
}

void BriselPuzzleMainMenuLayer::onKeyReleased(int code) {
    if (!isBackKey(code)) return;
    BriselPuzzleGlobalPlatform::showExit();
}
