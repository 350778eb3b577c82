#pragma once
// A button: normal, pressed and disabled images. While held it shows the pressed image, or,
// without one, the normal image slightly enlarged around its centre. Touches are enabled from
// the start; see Widget for how touches are delivered.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
public:
    // Any image name may be empty: that image is not shown.
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    // Extra scale while held when there is no pressed image (0.1 = 110 %).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // A size of the caller's: the images are stretched to it rather than giving their own.
    void setContentSize(const Size& size) override;
    // Back to the normal image's size.
    void ignoreContentAdaptWithSize(bool ignore);

    // What is drawn now (for tests and tools): the texture and the extra scale.
    Texture* getCurrentTexture() const;
    float getCurrentZoom() const;

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    void adaptSize();

    RefPtr<Texture> normal_;
    RefPtr<Texture> pressed_;
    RefPtr<Texture> disabled_;
    float zoomScale_ = 0.1f;
    bool customSize_ = false;
};

}  // namespace eng::ui
