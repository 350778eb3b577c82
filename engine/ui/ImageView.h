#pragma once
// An image widget whose image the game may replace at run time. Its size follows the image
// unless the caller gives one (then the image is stretched).

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    // An empty name makes an image view without an image.
    static ImageView* create(const std::string& file = "");
    bool init() override;
    bool init(const std::string& file);

    // An empty name clears the image; a file that cannot be loaded is logged and clears it too.
    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    Texture* getTexture() const { return texture_.get(); }
    // The name last given to loadTexture.
    const std::string& getTextureFile() const { return file_; }

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore);

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    void adaptSize();

    RefPtr<Texture> texture_;
    std::string file_;
    bool customSize_ = false;
};

}  // namespace eng::ui
