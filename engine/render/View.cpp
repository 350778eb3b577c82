/*
 * Keeps the mapping between frame pixels and design units: one scale, a design size and a
 * viewport. Setting a frame or a design resolution goes through recompute, which derives the
 * design size from the frame; a resize that keeps the design goes through fitDesignToFrame, which
 * changes only scale and viewport. Both conversions read that shared state, so frameSize_ must not
 * change without one of the two running after it.
 */
#include "engine/render/View.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
bool validSize(const Size& s) {
    // Sizes end up as divisors below, so zero is refused; NaN fails the comparisons and infinity
    // fails isfinite.
    return s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height);
}
}  // namespace

View* View::create(const std::string& name, const Size& frameSizePixels) {
    return createObject<View>(name, frameSizePixels);
}

bool View::init(const std::string& name, const Size& frameSizePixels) {
    name_ = name;
    if (!validSize(frameSizePixels)) {
        log("View: frame size %gx%g is not usable", frameSizePixels.width, frameSizePixels.height);
        return false;
    }
    frameSize_ = frameSizePixels;
    recompute();
    return true;
}

void View::setFrameSize(const Size& pixels) {
    if (!validSize(pixels)) {
        log("View::setFrameSize: %gx%g is not usable; keeping %gx%g", pixels.width, pixels.height,
            frameSize_.width, frameSize_.height);
        return;
    }
    frameSize_ = pixels;
    recompute();
}

void View::setFrameSizeKeepingDesign(const Size& pixels) {
    // layoutFrame_ moves only in recompute, so it still names the frame the current design size
    // came from, however many kept resizes happened since.
    if (!hasDesign_ || pixels == layoutFrame_) {
        setFrameSize(pixels);
        return;
    }
    if (!validSize(pixels)) {
        log("View::setFrameSizeKeepingDesign: %gx%g is not usable; keeping %gx%g", pixels.width,
            pixels.height, frameSize_.width, frameSize_.height);
        return;
    }
    frameSize_ = pixels;
    fitDesignToFrame();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!validSize(Size(width, height))) {
        log("View::setDesignResolutionSize: %gx%g is not usable; ignored", width, height);
        return;
    }
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    hasDesign_ = true;
    recompute();
}

void View::recompute() {
    layoutFrame_ = frameSize_;
    viewport_ = Rect(Vec2::ZERO, frameSize_);
    if (!hasDesign_) {
        designSize_ = frameSize_;
        scale_ = 1;
        return;
    }
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = frameSize_.width / requestedDesign_.width;
        // A 640 wide design in a 1280x1600 frame gets scale 2 and a design size of 640x800,
        // whatever height was requested.
        designSize_ = Size(requestedDesign_.width,
                           frameSize_.height * requestedDesign_.width / frameSize_.width);
    } else {
        scale_ = frameSize_.height / requestedDesign_.height;
        designSize_ = Size(frameSize_.width * requestedDesign_.height / frameSize_.height,
                           requestedDesign_.height);
    }
}

void View::fitDesignToFrame() {
    // The smaller ratio lets both sides fit. A 640x800 design in a 1600x1600 frame takes min(2.5,
    // 2) = 2, is shown at 1280x1600 and starts at x 160.
    scale_ = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    const Size shown(designSize_.width * scale_, designSize_.height * scale_);
    // Whole-pixel bands, so that the picture lands on the pixel grid as it does at launch.
    viewport_ = Rect(std::round((frameSize_.width - shown.width) / 2),
                     std::round((frameSize_.height - shown.height) / 2), shown.width, shown.height);
}

Vec2 View::convertToDesign(const Vec2& pixel) const {
    // getMaxY is the viewport's bottom edge because pixel y runs down, and subtracting from it
    // flips the axis. Nothing is clamped: a pixel in a band gives design coordinates outside the
    // design rectangle.
    return Vec2((pixel.x - viewport_.origin.x) / scale_, (viewport_.getMaxY() - pixel.y) / scale_);
}

Vec2 View::convertToPixels(const Vec2& design) const {
    return Vec2(viewport_.origin.x + design.x * scale_, viewport_.getMaxY() - design.y * scale_);
}

}  // namespace eng
