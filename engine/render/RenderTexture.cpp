/*
 * Records the nodes visited between begin() and end() into a draw list, which end() renders once
 * into an image and a texture. The image stays for saving to files, and the texture is what draw()
 * puts on screen as one quad. Saves asked for while recording wait in a queue until end() has made
 * the picture.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {

// A name under the writable directory: relative, and no step out of it.
bool isSafeRelativeName(const std::string& name) {
    // Judged by the name's parts alone: "shots/a.png" passes, while "../a.png", "a/../b.png" and
    // "shots/" (no file name at its end) are refused.
    if (name.empty()) return false;
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return p.has_filename();
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return createObject<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    // A side of exactly kMaxSide is still accepted.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log("RenderTexture: cannot make a picture of %d x %d pixels", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

// A second begin() without an end() throws away what was recorded so far, but keeps the queued
// saves.
void RenderTexture::begin(const Color4B& clear) {
    clear_ = clear;
    list_.clear();
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    auto channel = [](float v) {
        // Clamped first because converting an out-of-range float to uint8_t is undefined; adding
        // 0.5 rounds, so 0.5 gives 127.5 + 0.5 = 128.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    begin(Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::visit(Node* node) {
    if (!drawing_) {
        log("RenderTexture: visit outside begin/end ignored");
        return;
    }
    // Only records quads. They hold plain texture pointers, so the textures must stay alive until
    // end().
    if (node) node->visit(list_);
}

void RenderTexture::end() {
    if (!drawing_) {
        log("RenderTexture: end without begin ignored");
        return;
    }
    drawing_ = false;
    // The area equals the pixel size, so one unit of the list is one pixel of the picture.
    Size area(static_cast<float>(width_), static_cast<float>(height_));
    Renderer* renderer = Director::instance().getRenderer();
    image_ = renderer ? renderer->renderToImage(list_, area, width_, height_, clear_)
                      : SdlRenderer::renderOffscreen(list_, area, width_, height_, clear_);
    list_.clear();
    if (image_.empty()) {
        log("RenderTexture: drawing the %d x %d picture failed", width_, height_);
        // Drops the previous picture's texture too, so draw() then shows nothing.
        texture_ = nullptr;
    } else {
        texture_ = Texture::create(image_);
    }
    // The queue is emptied even when drawing failed; each save then logs its own failure, and its
    // callback is not called.
    std::vector<PendingSave> saves;
    saves.swap(pending_);
    for (const auto& save : saves) writeFile(save);
}

// While recording, true means only that the save is queued; a later write failure shows just in
// the log.
bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool keepAlpha,
                               SaveCallback callback) {
    if (!isSafeRelativeName(fileName)) {
        log("RenderTexture: refusing to save '%s': not a name inside the writable directory",
            fileName.c_str());
        return false;
    }
    PendingSave save{fileName, format, keepAlpha, std::move(callback)};
    if (drawing_) {
        pending_.push_back(std::move(save));
        return true;
    }
    return writeFile(save);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool keepAlpha,
                               SaveCallback callback) {
    // The ending is compared exactly: "a.b.png" is a PNG, "a.PNG" is refused.
    size_t dot = fileName.rfind('.');
    std::string ending = dot == std::string::npos ? "" : fileName.substr(dot);
    if (ending == ".png") return saveToFile(fileName, ImageFormat::PNG, keepAlpha, std::move(callback));
    if (ending == ".jpg") return saveToFile(fileName, ImageFormat::JPEG, keepAlpha, std::move(callback));
    log("RenderTexture: cannot tell the image format of '%s'", fileName.c_str());
    return false;
}

bool RenderTexture::writeFile(const PendingSave& save) {
    if (image_.empty()) {
        log("RenderTexture: nothing drawn to save as '%s'", save.fileName.c_str());
        return false;
    }
    std::string path = FileUtils::instance().writablePath() + save.fileName;
    std::error_code ec;
    // An error here is not checked: if the folder is missing, the write below fails and is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool written = false;
    if (save.format == ImageFormat::PNG) {
        if (save.keepAlpha) {
            written = saveImagePng(image_, path);
        } else {
            // Works on a copy, as image_ may be saved again with its alpha. Each colour is scaled
            // by alpha and truncated: 200 at alpha 128 becomes 25600 / 255 = 100.
            Image flat = image_;
            for (size_t i = 0; i + 3 < flat.pixels.size(); i += 4) {
                unsigned a = flat.pixels[i + 3];
                for (size_t c = 0; c < 3; ++c)
                    flat.pixels[i + c] = static_cast<uint8_t>(flat.pixels[i + c] * a / 255);
                flat.pixels[i + 3] = 255;
            }
            written = saveImagePng(flat, path);
        }
    } else {
        written = saveImageJpeg(image_, path);
    }
    if (!written) {
        log("RenderTexture: cannot write %s", path.c_str());
        return false;
    }
    if (save.callback) {
        // The reference keeps this object alive until the posted callback has run.
        RefPtr<RenderTexture> keep(this);
        postToMainThread([keep, path, callback = save.callback] { callback(keep.get(), path); });
    }
    return true;
}

void RenderTexture::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    // There is no texture before the first successful end().
    if (!texture_ || opacity == 0) return;
    DrawQuad quad;
    quad.texture = texture_.get();
    quad.transform = world;
    quad.size = getContentSize();
    quad.textureRect = Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    const Color3B& c = getDisplayedColor();
    quad.color = Color4B(c.r, c.g, c.b, opacity);
    list.add(quad);
}

}  // namespace eng
