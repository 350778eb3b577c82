/*
 * Calls a board's pause callback when P or Space is released, unless a panel on the board or a
 * page beside it in the scene covers it.
 */
#include "boards/PauseShortcut.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerKeyboard.h"

namespace {

bool covered(eng::Node* board) {
    if (board->getChildByName("pause") != nullptr || board->getChildByName("over") != nullptr) {
        return true;
    }
    // This page is looked for among the board's siblings; a board without a parent has none.
    eng::Node* scene = board->getParent();
    return scene != nullptr && scene->getChildByName("desc") != nullptr;
}

}  // namespace

void addPauseShortcut(eng::Node* board, std::function<void()> pause) {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [board, pause = std::move(pause)](eng::KeyCode code, eng::Event*) {
        if (code != eng::KeyCode::P && code != eng::KeyCode::Space) return;
        // Tested at each release, because panels come and go after registration.
        if (!covered(board)) pause();
    };
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys,
                                                                                          board);
}
