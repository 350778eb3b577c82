#pragma once
// An image ready to draw. Holds its RGBA pixels; a renderer attaches its own GPU / SDL copy,
// made when first drawn and released when the texture dies or the renderer goes away.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/image/Image.h"

namespace eng {

class Texture : public Ref {
public:
    // Null for an empty image.
    static Texture* create(Image image, const std::string& path = "");
    ~Texture() override;

    int getWidth() const { return image_.width; }
    int getHeight() const { return image_.height; }
    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& getImage() const { return image_; }
    // The full path it was loaded from, or empty.
    const std::string& getPath() const { return path_; }

    // Replaces the pixels; renderers upload them again on the next draw.
    void setImage(Image image);
    // Which pixels these are. Grows with every setImage, and no two textures ever share one:
    // caches that know a texture by its address also compare this, so a texture made later at
    // the address of one that died is never taken for it.
    unsigned getVersion() const { return version_; }
    // Whether every pixel has alpha 255 (worked out once per version).
    bool isOpaque() const;

    // Renderer attachments, one per renderer (owner).
    void* getBackendHandle(const void* owner) const;
    unsigned getBackendVersion(const void* owner) const;
    void setBackendHandle(const void* owner, void* handle, unsigned version,
                          std::function<void(void*)> release);
    // Forgets the owner's handle without releasing it (the owner frees it itself).
    void detachBackend(const void* owner);

private:
    Texture() = default;
    struct Attachment {
        const void* owner;
        void* handle;
        unsigned version;
        std::function<void(void*)> release;
    };
    Image image_;
    std::string path_;
    unsigned version_ = 0;
    mutable int opaque_ = -1;  // -1: not worked out yet for this version
    std::vector<Attachment> attachments_;
};

}  // namespace eng
