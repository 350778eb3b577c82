#pragma once
// The main menu: choose a board, start it, open the how-to page or the store page. It starts the
// menu music, sets the effects volume, hides the banner advertisement, claims every touch that
// reaches it and hands the back key to the app's exit prompt. The chosen board is the game
// state's gameMode, so it survives a visit to a board but not a new launch.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "social/IFaceBookEventListener.h"

class FacebookMgr;
class GameManage;

namespace eng {
class Ref;
namespace ui {
class Button;
class ImageView;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class BriselPuzzleMainMenuLayer : public eng::LayerColor, public IFaceBookEventListener {
public:
    // The game state must outlive the menu.
    static BriselPuzzleMainMenuLayer* create(GameManage& game);

    explicit BriselPuzzleMainMenuLayer(GameManage& game);
    // Takes the menu out of the social client's listeners.
    ~BriselPuzzleMainMenuLayer() override;
    bool init() override;

    void enterBtnPlayGame(eng::Ref* sender, eng::ui::TouchEventType type);
    // One handler for the three board buttons "btnMode0" to "btnMode2".
    void enterBtnPlayHexGame(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnRate(eng::Ref* sender, eng::ui::TouchEventType type);
    void onBtnNewBie(eng::Ref* sender, eng::ui::TouchEventType type);

    // Social-network events: a completed login (0) asks for the player's social data (friends,
    // profile, own score).
    void onFacebookEvent(int event) override;
    void loginRequestInfo();

    // The effects volume the menu plays at, set whenever a menu is made; a launch straight into
    // a board, which makes no menu, sets it too.
    static void applyEffectsVolume();

    // Image names of board i (1 classic, 2 gem, 3 hexagonal).
    static std::string captionImage(int board);
    static std::string buttonImage(int board, bool selected);
    // Every image a menu built with that board mode chosen shows (its layout's, then the chosen
    // board's caption and button skins), for decoding them ahead of the build.
    static std::vector<std::string> imagesAtBuild(int gameMode);

private:
    void showChosenBoard();
    void onKeyReleased(int code);

    GameManage& game_;
    // The social client the menu listens to (the app's, when one runs).
    eng::RefPtr<FacebookMgr> social_;
    eng::Node* root_ = nullptr;
    eng::ui::Button* playButton_ = nullptr;
    eng::ui::ImageView* modeCaption_ = nullptr;
    eng::ui::Button* modeButtons_[3] = {};
};
