#pragma once
// A rectangle of the layout that may have a filled background colour and a background image,
// both covering its content size. Anchor (0, 0).

#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Panel : public Widget {
public:
    static Panel* create();

    // An empty name removes the image.
    void setBackGroundImage(const std::string& file);
    Texture* getBackGroundImage() const { return image_.get(); }
    void setBackGroundColor(const Color4B& color) { background_ = color; }
    void clearBackGroundColor() { background_.reset(); }
    const std::optional<Color4B>& getBackGroundColor() const { return background_; }

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    RefPtr<Texture> image_;
    std::optional<Color4B> background_;
};

}  // namespace eng::ui
