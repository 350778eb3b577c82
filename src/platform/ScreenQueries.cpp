// The tall-or-narrow screen test, asked at launch before the design resolution is set and by the
// screens that adapt their layout afterwards.

#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "platform/BriselPuzzleGlobalPlatform.h"

bool BriselPuzzleGlobalPlatform::isIphoneX() {
    auto& director = eng::Director::instance();
    if (eng::View* view = director.getOpenGLView()) {
        // The frame the design size was worked out for: after a resize that kept the screens'
        // design size, a screen built later still adapts to that space.
        eng::Size frame = view->getLayoutFrameSize();
        // A frame with no width yet has no aspect to speak of; fall through to the width test.
        if (frame.width > 0) {
            float ratio = static_cast<float>(frame.height) / static_cast<float>(frame.width);
            if (static_cast<double>(ratio) > 2.08) return true;
        }
    }
    int winWidth = static_cast<int>(director.getWinSize().width);
    return winWidth <= 619;
}
