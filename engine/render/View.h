#pragma once
// The window's view: the frame in device pixels and how design units map onto it.
//
// Design-resolution policies (both keep the aspect ratio, nothing is cut off):
// - FixedWidth: the whole design width is visible. The design size becomes
//   (designWidth, frameHeight * designWidth / frameWidth).
// - FixedHeight: the whole design height is visible. The design size becomes
//   (frameWidth * designHeight / frameHeight, designHeight).
// Either way the window size (design units) equals the visible size, the visible origin is
// (0, 0) and one scale factor (frame pixels per design unit) serves both axes.
//
// Screens lay themselves out once, from the visible size. A window resized under them
// (setFrameSizeKeepingDesign) keeps that design size and shows the design rectangle as large as
// the new frame holds it, centred, with bands beyond; the viewport is where it lands.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

enum class ResolutionPolicy {
    FixedWidth,
    FixedHeight,
};

class View : public Ref {
public:
    // Until a design resolution is set, design units are frame pixels.
    static View* create(const std::string& name, const Size& frameSizePixels);
    bool init(const std::string& name, const Size& frameSizePixels);

    const std::string& getViewName() const { return name_; }
    // A frame size of zero or less in either direction is refused with a log line. With a design
    // resolution set, the policy is applied to the new frame again.
    void setFrameSize(const Size& pixels);
    // A new frame for screens already laid out: the design size stays and fits the frame,
    // centred. Back at the frame the design size was worked out for, the mapping is the
    // policy's again. Without a design resolution, the same as setFrameSize.
    void setFrameSizeKeepingDesign(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The size asked for, before the policy adapted it.
    const Size& getRequestedDesignSize() const { return requestedDesign_; }
    // The design size after the policy: what the director reports as window size.
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return hasDesign_; }
    // The frame the design size was worked out for: the frame itself until a resize keeps the
    // design.
    const Size& getLayoutFrameSize() const { return layoutFrame_; }
    // Frame pixels (origin top left, y down) the design rectangle is drawn into: the whole
    // frame, except after a resize that kept the design size in a frame of another shape.
    const Rect& getViewport() const { return viewport_; }

    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Frame pixels per design unit.
    float getScaleX() const { return scale_; }
    float getScaleY() const { return scale_; }

    // Device pixel (origin top left, y down) to design units (origin bottom left, y up), and
    // back.
    Vec2 convertToDesign(const Vec2& pixel) const;
    Vec2 convertToPixels(const Vec2& design) const;

private:
    void recompute();
    void fitDesignToFrame();

    std::string name_;
    Size frameSize_;
    Size layoutFrame_;
    Rect viewport_;
    Size requestedDesign_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    bool hasDesign_ = false;
    float scale_ = 1;
};

}  // namespace eng
