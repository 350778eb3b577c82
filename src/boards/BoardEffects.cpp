/*
 * Builds the short-lived visuals laid over a board and requests their images ahead of use. The
 * label and animation helpers return plain nodes and cast them back when text or a movement is
 * set, so a null or a node of another type is passed over without effect. The score pop-up
 * combines a digit label with a plus sprite, and both remove themselves when their actions end.
 * Warmed images arrive through a shared list which the caller must keep, since the pending loads
 * refer to it only weakly.
 */
#include "boards/BoardEffects.h"

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "screens/OverlayLayer.h"

// The board's own sounds stay in front and the eight shared ones follow, so twelve combo sounds
// give twenty names. Duplicates are not removed.
std::vector<std::string> firstMoveSounds(std::vector<std::string> lineSounds) {
    for (const char* file :
         {"Click-shape.mp3", "Move-Success.mp3", "Move-Fail.mp3", "fk_2_beautiful.mp3",
          "fk_3_beautiful.mp3", "fk_4_beautiful.mp3", "fk_5_beautiful.mp3", "newrecord.mp3"}) {
        lineSounds.emplace_back(file);
    }
    return lineSounds;
}

std::string newBestBannerImage(bool chinese) {
    return chinese ? "jues_cn.png" : "jues_en.png";
}

HeldImages warmBoardEffectImages(const std::string& flash, bool chinese) {
    auto held = std::make_shared<std::vector<eng::RefPtr<eng::Texture>>>();
    std::vector<std::string> images{flash,
                                    "mk_glow.png",
                                    "mk_ring.png",
                                    "mk_shard.png",
                                    "mk_spark.png",
                                    "jues_rays.png",
                                    newBestBannerImage(chinese)};
    images.emplace_back(OverlayLayer::kMaskImage);
    for (std::string& image : eng::LayoutReader::imageNames("pause.csb")) {
        images.push_back(std::move(image));
    }
    for (const std::string& image : images) {
        // Answered at the start of a later frame; a board gone by then holds nothing.
        std::weak_ptr<std::vector<eng::RefPtr<eng::Texture>>> into = held;
        // A null texture adds nothing, so one failed image leaves the others held.
        eng::TextureCache::instance().addImageAsync(image, [into](eng::Texture* texture) {
            if (auto list = into.lock(); list && texture) list->emplace_back(texture);
        });
    }
    // The list fills as the answers come in, so its size here does not tell which images are
    // ready.
    return held;
}

eng::Node* createDigitLabel(const std::string& charMap, int itemWidth, int itemHeight,
                            const std::string& text) {
    eng::ui::TextAtlas* label = eng::ui::TextAtlas::create();
    if (label != nullptr) label->setProperty(text, charMap, itemWidth, itemHeight, "0");
    return label;
}

void setDigitText(eng::Node* label, const std::string& text) {
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(label)) atlas->setString(text);
}

eng::Node* createBoardAnimation(const std::string& name) {
    eng::Armature* armature = eng::Armature::create(name);
    if (armature == nullptr)
        eng::log("Square board: animation \"%s\" could not be made", name.c_str());
    return armature;
}

void playBoardAnimation(eng::Node* animation, const std::string& movement, int durationTo,
                        int loop) {
    if (auto* armature = dynamic_cast<eng::Armature*>(animation)) {
        armature->getAnimation()->play(movement, durationTo, loop);
    }
}

void showScorePopup(eng::Node& layer, eng::Vec2 p, int value, bool rise) {
    constexpr int kPopupZ = 350;
    // The "3" is only a placeholder, replaced by the value before the label joins the layer.
    eng::Node* digits = createDigitLabel("jiahao_shuzi_28034.png", 28, 34, "3");
    if (digits != nullptr) {
        // The halves are anchored on their facing edges: with p.x at 200 the plus ends at 197 and
        // the digits start at 203, so a longer number grows only to the right.
        digits->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        digits->setPosition(p.x + 3.0f, p.y);
        setDigitText(digits, std::to_string(value));
        layer.addChild(digits, kPopupZ);
    }
    eng::Sprite* plus = eng::Sprite::create("jiahao.png");
    if (plus != nullptr) {
        plus->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        plus->setPosition(p.x - 3.0f, p.y);
        plus->setScale(1.1f);
        layer.addChild(plus, kPopupZ);
    }
    // Each node gets its own actions with equal timings, so the two move as one, and either still
    // shows if the other could not be made.
    for (eng::Node* node : {digits, static_cast<eng::Node*>(plus)}) {
        if (node == nullptr) continue;
        if (rise) {
            node->runAction(eng::Sequence::create(
                {eng::EaseExponentialOut::create(
                     eng::MoveBy::create(0.5f, eng::Vec2(0.0f, 175.0f))),
                 eng::Spawn::create(
                     {eng::EaseSineIn::create(eng::MoveBy::create(0.6f, eng::Vec2(0.0f, -175.0f))),
                      eng::FadeOut::create(0.6f)}),
                 eng::RemoveSelf::create()}));
        } else {
            // The scale is a target, not a factor: the digits grow from 1.0 to 1.1, while the
            // plus, already at 1.1, only fades.
            node->runAction(eng::Sequence::create(
                {eng::Spawn::create({eng::ScaleTo::create(0.2f, 1.1f), eng::FadeOut::create(0.2f)}),
                 eng::RemoveSelf::create()}));
        }
    }
}
