#pragma once
// The rate prompt, opened by the game-over overlay after a good game. Yes opens the store page
// and marks the app as rated ("isRated" 3); no counts one more refusal. Both stamp the day, so
// it is not asked again the same day, and after three refusals or one yes it is never asked.

#include "engine/scene/Layer.h"

class GameManage;

namespace eng::ui {
enum class TouchEventType;
}

class GameRate : public eng::LayerColor {
public:
    static GameRate* create(GameManage& game);

    void continueGame(eng::Ref* sender, eng::ui::TouchEventType type);  // no
    void goRate(eng::Ref* sender, eng::ui::TouchEventType type);        // yes

protected:
    explicit GameRate(GameManage& game) : game_(game) {}
    bool init() override;

private:
    GameManage& game_;
};
