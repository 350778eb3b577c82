#pragma once
// The effects every board shows, in one place: the rising score pop-up, atlas-digit labels and
// skeletal animations. The layout calls are the screens' (screens/ScreenLayout.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "screens/ScreenLayout.h"

// Where a score popup rises: moved 50 units left when it would come too near the right edge.
inline eng::Vec2 popupPoint(eng::Vec2 p, float windowWidth) {
    if (p.x > windowWidth - 100.0f) p.x -= 50.0f;
    return p;
}

// The score pop-up: "+" and the points at p, on the board layer at z-order 350. Rising, it goes up
// 175 units, falls back while it fades and is gone after 1.1 s; otherwise it swells a little as it
// fades over 0.2 s. Callers keep p clear of the right edge first (popupPoint).
void showScorePopup(eng::Node& layer, eng::Vec2 p, int value, bool rise);

// The effect sounds a board's first moves play: picking up, dropping, a miss, the clears and
// their praise, a first new best. A board decodes them ahead as it opens; `lineSounds` are the
// board's own clear sounds (the hexagonal board's twelve combo sounds, about 2 MB decoded).
std::vector<std::string> firstMoveSounds(std::vector<std::string> lineSounds);

// Images a board holds while it is open (see warmBoardEffectImages).
using HeldImages = std::shared_ptr<std::vector<eng::RefPtr<eng::Texture>>>;

// Asks the worker, as a board opens, for the images its first clear and first new best show
// (the clear's bursts, whose flash is `flash`, the new-best banner's rays and its words, Chinese
// or not as the launch's answer said) and the pause panel's with the overlays' dimming mask:
// those frames, and the panel's opening, then decode none of them. Each is held in the returned
// list, which the board keeps and lets go of when it goes, as it would the images themselves.
HeldImages warmBoardEffectImages(const std::string& flash, bool chinese);

// The new-best banner's words (its animation shows Animation1, the Chinese words, or
// Animation2, the English ones).
std::string newBestBannerImage(bool chinese);

// A new atlas-digit label from a character map (characters from "0"), showing text.
eng::Node* createDigitLabel(const std::string& charMap, int itemWidth, int itemHeight,
                            const std::string& text);

// Text of a label made by createDigitLabel.
void setDigitText(eng::Node* label, const std::string& text);

// A new skeletal animation playing a movement (durationTo in frames, -1 default; loop -1 as
// the data says), or null with a log line when the animation is unknown.
eng::Node* createBoardAnimation(const std::string& name);
void playBoardAnimation(eng::Node* animation, const std::string& movement, int durationTo = -1,
                        int loop = -1);
