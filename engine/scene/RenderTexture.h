#pragma once
// An offscreen picture: 8-bit RGBA, width x height pixels covering the design rectangle
// (0, 0)-(width, height). Between begin() and end() node trees are visited into it; end() draws
// them, through the director's renderer when one is set, else with a software surface of its
// own. saveToFile writes the picture under the writable directory: at once when called after
// end(), or at end() when called between begin() and end(). The optional callback runs at the
// start of the next frame (from the main-thread queue), once the file is complete.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

enum class ImageFormat { PNG, JPEG, JPG = JPEG };

class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture* target, const std::string& fullPath)>;

    // Null (logged) for a size of 0 or less, or beyond what a picture may hold.
    static RenderTexture* create(int width, int height);
    bool init(int width, int height);

    // Starts a picture from the clear colour.
    void begin(const Color4B& clear = Color4B::TRANSPARENT);
    void beginWithClear(float r, float g, float b, float a);
    // Adds the node's subtree as it is drawn on screen (its own world transform). Only between
    // begin() and end().
    void visit(Node* node);
    using Node::visit;
    // Draws what was visited; the picture is ready afterwards.
    void end();

    // `fileName` is relative to the writable directory and may not leave it. PNG keeps alpha
    // when keepAlpha is set (otherwise the picture is flattened over black); JPEG has no alpha.
    // False (logged) when the name is refused or the file cannot be written.
    bool saveToFile(const std::string& fileName, ImageFormat format, bool keepAlpha = true,
                    SaveCallback callback = nullptr);
    // The format from the ending (".png" / ".jpg", exactly).
    bool saveToFile(const std::string& fileName, bool keepAlpha = true,
                    SaveCallback callback = nullptr);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The last picture drawn by end() (empty before).
    const Image& getImage() const { return image_; }
    // The same picture as a texture (null before the first end()).
    Texture* getTexture() const { return texture_.get(); }

    // Shows the picture when added to a scene: its content size is width x height.
    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

    // Largest side accepted.
    static constexpr int kMaxSide = 8192;

private:
    struct PendingSave {
        std::string fileName;
        ImageFormat format;
        bool keepAlpha;
        SaveCallback callback;
    };
    bool writeFile(const PendingSave& save);
    Image render(const Color4B& clear) const;
    // The picture over black, for formats without alpha.
    const Image& opaqueImage();

    int width_ = 0;
    int height_ = 0;
    Color4B clear_;
    DrawList list_;  // kept after end(): a picture without alpha is drawn again from it
    // The textures list_ draws, held while it is kept: the scene they came from may be gone
    // (and its images released) by the time the picture is saved.
    std::vector<RefPtr<Texture>> listTextures_;
    bool drawing_ = false;
    Image image_;
    Image flattened_;
    RefPtr<Texture> texture_;
    std::vector<PendingSave> pending_;
};

}  // namespace eng
