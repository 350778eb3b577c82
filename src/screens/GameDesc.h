#pragma once
// The how-to page: opened from the main menu and, once per installation, over the first classic
// game. Its close button, or a touch anywhere else on it, closes it.

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

class GameManage;

namespace eng::ui {
enum class TouchEventType;
}

class GameDesc : public eng::LayerColor {
public:
    static GameDesc* create(GameManage& game);
    // The images the page shows (its layout's), for decoding them ahead.
    static std::vector<std::string> images();

    void continueGame(eng::Ref* sender, eng::ui::TouchEventType type);

protected:
    explicit GameDesc(GameManage& game) : game_(game) {}
    bool init() override;

private:
    void close();

    GameManage& game_;
};
