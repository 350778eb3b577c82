#pragma once
// Where draw lists end up. Design units (y up) are mapped to output pixels (y down) with the
// view's scale; without a view one design unit is one pixel.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"

namespace eng {

class DrawList;
class View;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Clears to black, draws the list, shows the frame. A list equal to the last frame's, with
    // the same view and no texture changed since, leaves the frame shown as it is.
    virtual void renderFrame(const DrawList& list, const View* view) = 0;
    // Draws the list into a new image of width x height pixels that covers the design
    // rectangle (0, 0)-(area), starting from `clear`.
    virtual Image renderToImage(const DrawList& list, const Size& area, int width, int height,
                                const Color4B& clear) = 0;
    // Output size in pixels.
    virtual int getOutputWidth() const = 0;
    virtual int getOutputHeight() const = 0;
    // The last frame drawn.
    virtual Image readFrame() = 0;
    // A pixel of the last frame (origin top left); transparent black outside.
    virtual Color4B readPixel(int x, int y) = 0;
    virtual bool saveFramePng(const std::string& path) = 0;
    // Lets go of the textures held for what earlier frames drew (to tell an unchanged frame, to
    // start a frame from a saved one): the next frame is drawn in full. For a screen that has
    // gone, so that its images can be freed before the next frame.
    virtual void releaseTextures() {}
};

}  // namespace eng
