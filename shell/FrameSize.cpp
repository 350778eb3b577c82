#include "shell/FrameSize.h"

#include "engine/render/View.h"
#include "engine/scene/Director.h"

namespace shell {

void applyFrameSize(int frameWidth, int frameHeight) {
    auto& director = eng::Director::instance();
    eng::Size frame(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    eng::View* view = director.getOpenGLView();
    if (!view) {
        view = eng::View::create("Brisel Puzzle", frame);
        director.setOpenGLView(view);
    }
    // The running screens were laid out for the design size they have; rebuilding them would
    // lose a game's moment (a piece in the hand, an animation, an open panel). They keep it,
    // drawn as large as the new frame holds it and centred, so nothing is cut off and a touch
    // lands where things are drawn. Before the launch has set a design this is the frame.
    view->setFrameSizeKeepingDesign(frame);
}

}  // namespace shell
