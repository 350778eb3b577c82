/*
 * Records node trees as a list of quads and turns that list into pixels, a texture and image
 * files. begin() empties the list, visit() appends to it while drawing_ is set, and end() renders
 * it, replaces image_ and texture_, then carries out the saves queued in pending_. The list
 * outlives end() because a save without alpha may have to render it again over an opaque
 * background. Until the next end(), draw() keeps showing the previous texture.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlRenderer.h"

namespace eng {

namespace {

// A name under the writable directory: relative, and no step out of it.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    std::filesystem::path p(name);
    // On Windows "C:shot.png" has a root name and "\shot.png" a root directory, yet neither counts
    // as absolute, so all three are tested.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared: "a..b.png" passes, while "x/../y.png" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    // A name ending in a separator, such as "shots/", leaves no file to write.
    return p.has_filename();
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return createObject<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    // Checked before anything is stored, so a refused size leaves width_ and height_ at 0. A side
    // of exactly kMaxSide passes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log("RenderTexture: cannot make a picture of %d x %d pixels", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

// Calling this again before end() drops what was visited so far, but saves already queued stay
// queued for the next end().
void RenderTexture::begin(const Color4B& clear) {
    clear_ = clear;
    list_.clear();
    listTextures_.clear();
    flattened_ = Image();
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The cast truncates, so adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1
    // gives 255.5, cut to 255.
    auto channel = [](float v) {
        // Clamped first, so never below zero, where adding a half would round the wrong way.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings)
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    begin(Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::visit(Node* node) {
    if (!drawing_) {
        log("RenderTexture: visit outside begin/end ignored");
        return;
    }
    if (node) node->visit(list_);
}

void RenderTexture::end() {
    if (!drawing_) {
        log("RenderTexture: end without begin ignored");
        return;
    }
    drawing_ = false;
    // Only neighbouring repeats are skipped: quads drawing A, A, B, A leave A, B, A here. The
    // second reference to A spares a search.
    for (const DrawQuad& q : list_.quads()) {
        if (q.texture && (listTextures_.empty() || listTextures_.back().get() != q.texture)) {
            listTextures_.emplace_back(q.texture);
        }
    }
    image_ = render(clear_);
    flattened_ = Image();
    if (image_.empty()) {
        log("RenderTexture: drawing the %d x %d picture failed", width_, height_);
        texture_ = nullptr;
    } else {
        texture_ = Texture::create(image_);
    }
    // Saves run only now, when image_ is final. If the drawing failed, writeFile() logs and drops
    // each one without running its callback, although saveToFile() had returned true.
    std::vector<PendingSave> saves;
    saves.swap(pending_);
    for (const auto& save : saves) writeFile(save);
}

Image RenderTexture::render(const Color4B& clear) const {
    Size area(static_cast<float>(width_), static_cast<float>(height_));
    Renderer* renderer = Director::instance().getRenderer();
    return renderer ? renderer->renderToImage(list_, area, width_, height_, clear)
                    : SdlRenderer::renderOffscreen(list_, area, width_, height_, clear);
}

// The result is kept until the next begin() or end(), so several saves of one picture flatten it
// once. A failed drawing leaves it empty and is tried again on the next call.
const Image& RenderTexture::opaqueImage() {
    if (flattened_.empty()) {
        if (clear_.a == 255) {
            flattened_ = image_;
        } else {
            // Drawn again from a clear already laid over black: exact whatever the renderer
            // does with alpha, where flattening the finished pixels would darken
            // half-transparent ones twice.
            auto over = [this](uint8_t c) { return static_cast<uint8_t>(c * clear_.a / 255); };
            // A channel of 200 under a clear alpha of 128 becomes 200 * 128 / 255 = 100.
            flattened_ = render(Color4B(over(clear_.r), over(clear_.g), over(clear_.b), 255));
        }
        // Blending rounds an opaque pixel's alpha to 253 now and then; without alpha means 255.
        for (size_t i = 3; i < flattened_.pixels.size(); i += 4) flattened_.pixels[i] = 255;
    }
    return flattened_;
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool keepAlpha,
                               SaveCallback callback) {
    if (!isSafeRelativeName(fileName)) {
        log("RenderTexture: refusing to save '%s': not a name inside the writable directory",
            fileName.c_str());
        return false;
    }
    PendingSave save{fileName, format, keepAlpha, std::move(callback)};
    // Here true only means queued; a later write failure shows up in the log alone.
    if (drawing_) {
        pending_.push_back(std::move(save));
        return true;
    }
    return writeFile(save);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool keepAlpha, SaveCallback callback) {
    // Only the last dot counts and case matters: "a.b.png" is PNG, "a.PNG" is refused.
    size_t dot = fileName.rfind('.');
    std::string ending = dot == std::string::npos ? "" : fileName.substr(dot);
    if (ending == ".png")
        return saveToFile(fileName, ImageFormat::PNG, keepAlpha, std::move(callback));
    if (ending == ".jpg")
        return saveToFile(fileName, ImageFormat::JPEG, keepAlpha, std::move(callback));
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
    // Makes the folders of a name like "shots/a.png". An error is not looked at here, as the write
    // below then fails and is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool written = false;
    if (save.format == ImageFormat::PNG && save.keepAlpha) {
        written = saveImagePng(image_, path);
    } else {
        // JPEG has no alpha, and PNG without it is the picture over black.
        const Image& opaque = opaqueImage();
        written =
            !opaque.empty() && (save.format == ImageFormat::PNG ? saveImagePng(opaque, path)
                                                                : saveImageJpeg(opaque, path));
    }
    if (!written) {
        log("RenderTexture: cannot write %s", path.c_str());
        return false;
    }
    if (save.callback) {
        // The reference keeps this object alive until the queued callback has run, even if its
        // last owner lets go meanwhile.
        RefPtr<RenderTexture> keep(this);
        postToMainThread([keep, path, callback = save.callback] { callback(keep.get(), path); });
    }
    return true;
}

void RenderTexture::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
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
