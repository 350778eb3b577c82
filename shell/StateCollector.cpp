/*
 * Takes a snapshot of the running game by walking the scene tree and reading the game's state.
 * `collectState` fills a `StateDump`: it names the scene, passes its root to the recursive walk,
 * then copies the board, best scores, switches and records. The walk appends overlays and widgets
 * as it meets them, so their order in the dump is the drawing order. Without a running scene the
 * walk is skipped and the rest is still filled in.
 */
#include "shell/StateCollector.h"

#include <array>

#include "boards/Environment.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "state/BoardScreen.h"
#include "state/BoardState.h"
#include "state/GameManage.h"

namespace shell {

namespace {

// The game's overlays, then the desktop's own dialogs and notes.
constexpr std::array<const char*, 7> kOverlayNames{"pause", "over",    "rate", "desc",
                                                   "exit",  "leaders", "toast"};

// The comparison is exact and case-sensitive; a new overlay must be added to `kOverlayNames` to be
// reported.
bool isOverlayName(const std::string& name) {
    for (const char* overlay : kOverlayNames) {
        if (name == overlay) return true;
    }
    return false;
}

// The file name of the image a widget shows, without its folder.
std::string shownImage(eng::ui::Widget* widget) {
    std::string file;
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(widget)) {
        file = image->getTextureFile();
    } else if (auto* button = dynamic_cast<eng::ui::Button*>(widget)) {
        if (eng::Texture* shown = button->getCurrentTexture()) file = shown->getPath();
    }
    // "gameui/play.png" becomes "play.png"; a name without a slash is kept whole, and a widget
    // without an image gives an empty string.
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Children with a negative z are drawn before their parent, the others after it.
void visitInDrawingOrder(eng::Node* node, bool parentsVisible, StateDump& dump) {
    // A node counts as visible only if all its ancestors are, so hiding a parent hides its whole
    // subtree in the dump.
    const bool visible = parentsVisible && node->isVisible();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Stops at the first child whose z is 0 or more, so it relies on the children being sorted by
    // z. With z values -1, 0, 2 the order is first child, this node, then the other two.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visitInDrawingOrder(children[i], visible, dump);
    }
    const std::string& name = node->getName();
    if (!name.empty()) {
        // Hidden overlays are left out, whereas hidden widgets are still recorded below with
        // `visible` false. Unnamed nodes add nothing themselves, but their children are visited.
        if (isOverlayName(name) && visible) dump.overlays.push_back(name);
        if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) {
            eng::Rect world = widget->getWorldBoundingBox();
            WidgetState state{
                name,    world.origin.x,     world.origin.y, world.size.width, world.size.height,
                visible, shownImage(widget), std::nullopt};
            if (auto* label = dynamic_cast<eng::ui::TextAtlas*>(widget)) {
                state.text = label->getString();
            }
            dump.widgets.push_back(std::move(state));
        }
    }
    for (; i < children.size(); ++i) visitInDrawingOrder(children[i], visible, dump);
}

// The game's running board, while it is on screen.
const BoardScreen* liveBoard(const GameManage& game) {
    // There may be no running board, or one that is off screen; both give null, and the dump's
    // board then stays empty.
    const RunningBoard* running = game.runningBoard();
    const BoardScreen* board = running != nullptr ? running->board() : nullptr;
    return board != nullptr && board->isOnScreen() ? board : nullptr;
}

// Copies any record with iterators into a vector, converting each element to int.
template <typename Record>
std::vector<int> asInts(const Record& record) {
    return std::vector<int>(record.begin(), record.end());
}

}  // namespace

std::string runningSceneName() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene || scene->getName().empty()) return "none";
    return scene->getName();
}

void collectSceneContents(eng::Node* root, StateDump& dump) {
    if (root) visitInDrawingOrder(root, true, dump);
}

// The result holds copies, so it doesn't follow later changes in the game.
StateDump collectState(int framesRun, const GameManage& game) {
    StateDump dump;
    dump.frame = framesRun;
    dump.scene = runningSceneName();
    dump.gameMode = game.gameMode;
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    collectSceneContents(scene, dump);
    if (const BoardScreen* board = liveBoard(game)) dump.board = board->boardState();
    dump.bestClassic = game.getGameMaxScore();
    dump.bestHex = game.getHexGameMaxScore();
    dump.bestGem = game.getGemGameMaxScore();
    dump.soundOn = game.SoundOn;
    dump.musicOn = game.MusicOn;
    dump.recordData = asInts(game.playerData);
    dump.recordMatrix = asInts(game.playerMatrixData);
    dump.recordGemMatrix = asInts(game.playerGemMatrixData);
    return dump;
}

}  // namespace shell
