#pragma once
// What the game asks of the content pack: every file name the screens, boards and start-up use,
// the widgets each layout must hold (with their kind) and the movements of each animation,
// with the longest time each one-shot movement may run before the game removes or fades it.
// The names found in the game's sources are added to these by the test.

#include <string>
#include <vector>

namespace content_testing {

enum class Kind { Button, ImageView, TextAtlas, AnyWidget };

struct WidgetSpec {
    const char* name;
    Kind kind;
};

struct LayoutSpec {
    const char* file;
    bool fullScreen;  // authored for 720 x 1280 and placed at (W/2 - 360, H/2 - 640)
    std::vector<WidgetSpec> widgets;
};

inline const std::vector<LayoutSpec>& layouts() {
    static const std::vector<LayoutSpec> all = {
        {"start.csb",
         true,
         {{"btnPlay", Kind::Button},
          {"btnMode0", Kind::Button},
          {"btnMode1", Kind::Button},
          {"btnMode2", Kind::Button},
          {"Image_mode", Kind::ImageView},
          {"Image_3", Kind::ImageView},
          {"btnRate", Kind::Button},
          {"btnRank", Kind::Button}}},
        {"game.csb",
         true,
         {{"btnprev", Kind::Button},
          {"btnreplay", Kind::Button},
          {"rank", Kind::AnyWidget},
          {"curScore", Kind::TextAtlas},
          {"maxScore_dongri", Kind::TextAtlas}}},
        {"pause.csb",
         true,
         {{"btnPlay", Kind::Button},
          {"btnReplay", Kind::Button},
          {"btnMain", Kind::Button},
          {"btnMusic", Kind::Button},
          {"Button_4", Kind::Button}}},
        {"over.csb",
         true,
         {{"btnrank", Kind::Button},
          {"btnplay", Kind::Button},
          {"btnshare", Kind::Button},
          {"btnhome", Kind::Button},
          {"music", Kind::Button},
          {"sound", Kind::Button},
          {"curScore", Kind::TextAtlas},
          {"maxScore", Kind::TextAtlas}}},
        {"rate.csb", false, {{"_no", Kind::Button}, {"_yes", Kind::Button}}},
        // The how-to page pins its close button to the window's right edge by a 720-wide root.
        {"desc.csb", true, {{"Image_1", Kind::ImageView}, {"Button_1", Kind::Button}}},
        // The desktop program's own dialogs.
        {"exit.csb", false, {{"btnExitYes", Kind::Button}, {"btnExitNo", Kind::Button}}},
        {"leaders.csb",
         false,
         {{"bestClassic", Kind::TextAtlas},
          {"bestGem", Kind::TextAtlas},
          {"bestHex", Kind::TextAtlas},
          {"btnLeadersClose", Kind::Button}}},
    };
    return all;
}

struct MovementSpec {
    const char* name;
    float maxSeconds;  // 0: no limit (looping, or left running by the game)
};

struct AnimationSpec {
    const char* name;  // armature name; the file is name + ".ExportJson"
    std::vector<MovementSpec> movements;
};

inline const std::vector<AnimationSpec>& animations() {
    static const std::vector<AnimationSpec> all = {
        // A cell bursts; the effect is removed 0.5 s after it starts at the earliest.
        {"MK_xc01", {{"Animation1", 0.5f}, {"Animation2", 0.5f}}},
        // The new-best banner is removed after 2 s (Chinese, then English).
        {"juesAnimation", {{"Animation1", 2.0f}, {"Animation2", 2.0f}}},
        // A cell turns grey; 0.9 s later the game fades the armature out.
        {"Huidiao", {{"Animation1", 0.9f}, {"Animation2", 0.9f}, {"Animation3", 0.9f}}},
        // The cross cell charges for 1 s, then is removed; 2 and 3 are the flying streak.
        {"SZXC_tx", {{"Animation1", 1.0f}, {"Animation2", 0.0f}, {"Animation3", 0.0f}}},
        {"jiangbei", {{"Animation1", 0.0f}}},
        {"tx_button2", {{"Animation1", 0.0f}}},
    };
    return all;
}

// Every other content name the game uses, by the Parts that use it (patterns expanded).
inline std::vector<std::string> namedFiles() {
    std::vector<std::string> names = {
        // The desktop program's notes.
        "toast_saved.png",
        "toast_unsaved.png",
        "toast_link.png",
        "YX_BG.jpg",
        "LBX_ground.jpg",
        "fangk.png",
        "fangk_ground.png",
        "fangk_tx.png",
        "lbx_fangk.png",
        "lbx_fangkground.png",
        "shadow.png",
        "jiahao.png",
        "jiahao_shuzi_28034.png",
        "layermask.png",
        "yybuttoon_01.png",
        "yybuttoon_02.png",
        "yxbuttoon_01.png",
        "yxbuttoon_02.png",
        "lizi_1.plist",
        "bg1.mp3",
        "button.mp3",
        "fk_button_tongyong.mp3",
        "Click-shape.mp3",
        "Move-Success.mp3",
        "Move-Fail.mp3",
        "newrecord.mp3",
        "shitou.mp3",
        "fk_highscore.mp3",
        "tangg_shizi.mp3",
    };
    for (int i = 1; i <= 3; ++i) {
        names.push_back("modewz0" + std::to_string(i) + ".png");
        names.push_back("modebutton0" + std::to_string(i) + "_c.png");
        names.push_back("modebutton0" + std::to_string(i) + "_n.png");
    }
    for (int e = 2; e <= 5; ++e) {
        names.push_back("fk_" + std::to_string(e) + ".png");
        names.push_back("fk_" + std::to_string(e) + "_beautiful.mp3");
    }
    for (int l = 1; l <= 5; ++l) names.push_back("Explode" + std::to_string(l) + ".mp3");
    // Combo sounds climb with each line of one move; a piece can complete up to twelve lines.
    for (int k = 1; k <= 12; ++k) names.push_back("ui_yj" + std::to_string(k) + ".mp3");
    for (const auto& layout : layouts()) names.push_back(layout.file);
    for (const auto& anim : animations()) names.push_back(std::string(anim.name) + ".ExportJson");
    return names;
}

}  // namespace content_testing
